/*
 * Runs the host's side of the link, one step at a time: the frame thread's messages are taken in,
 * network events handled, and then each peer is either dropped for a time-out or sent the frames
 * due. The frame records of the current and the previous round are kept, so sendFrames can repeat
 * whatever a machine has not acknowledged through takeKeys. The newest screen, palette, overlay
 * and sound messages and the round start are kept too, and admit sends them to a late machine. A
 * peer's machine field steers all this: above 0 it is admitted, at 0 it still owes its hello, at
 * -1 it is refused and lingers.
 */
#include "net/host_session.h"

#include "net/handoff.h"

namespace {

constexpr size_t kPeerReserve = 64;
constexpr size_t kFrameBytesReserve = size_t{4} << 20;
constexpr size_t kFrameCountReserve = size_t{1} << 18;

}  // namespace

HostSession::HostSession(platform::Transport& transport, ByteRing& toFrame, ByteRing& fromFrame, uint32_t code)
    : transport_(transport), toFrame_(toFrame), fromFrame_(fromFrame), code_(code) {
    peers_.reserve(kPeerReserve);
    wrongTries_.reserve(kPeerReserve);
    // Reserving 4 MiB of records and 262144 offsets for each round lets frames be appended without
    // reallocating until a round outgrows that.
    for (RoundFrames* frames : {&current_, &previous_}) {
        frames->bytes.reserve(kFrameBytesReserve);
        frames->at.reserve(kFrameCountReserve);
    }
    message_.reserve(64 * 1024);
    scratch_.reserve(64 * 1024);
}

void HostSession::send(const Peer& peer, uint8_t channel, const std::vector<uint8_t>& bytes) {
    transport_.send(transport_.self, peer.id, channel, bytes.data(), bytes.size());
}

void HostSession::tellFrame(uint8_t kind, int32_t machine) {
    const uint8_t bytes[2] = {kind, static_cast<uint8_t>(machine)};
    toFrame_.push(bytes, sizeof bytes);
}

void HostSession::takeFrameNews() {
    while (fromFrame_.pop(scratch_)) {
        if (scratch_.empty()) continue;
        const uint8_t kind = scratch_[0];
        const uint8_t* body = scratch_.data() + 1;
        const size_t size = scratch_.size() - 1;
        if (kind == handoff::kRoundStart) {
            ++round_;
            // Swapping exchanges the buffers instead of copying them, and clear keeps their
            // capacity, so the round just ended stays available as previous_ and the new one
            // reuses memory already reserved. The round before that is lost here.
            std::swap(current_, previous_);
            current_.bytes.clear();
            current_.at.clear();
            roundStart_.clear();
            net::writeRoundStart(roundStart_, round_, static_cast<uint8_t>(delay.load()), body, size);
            sendAdmitted(roundStart_);
        } else if (kind == handoff::kFrame) {
            // The offset is taken before the bytes go in, so it marks where this record begins.
            // Its end is the next record's offset, or the end of bytes for the newest one.
            current_.at.push_back(static_cast<uint32_t>(current_.bytes.size()));
            current_.bytes.insert(current_.bytes.end(), body, body + size);
            // Makes step send to every admitted machine in this pass instead of waiting for
            // kSendInterval.
            news_ = true;
        } else if (kind == handoff::kScreen) {
            screen_.assign(body, body + size);
            sendAdmitted(screen_);
        } else if (kind == handoff::kPalette) {
            palette_.assign(body, body + size);
            sendAdmitted(palette_);
        } else if (kind == handoff::kOverlay) {
            overlay_.assign(body, body + size);
            sendAdmitted(overlay_);
        } else if (kind == handoff::kSound) {
            sound_.assign(body, body + size);
            sendAdmitted(sound_);
        } else if (kind == handoff::kCue) {
            // Heard once, now: a machine that joins later has missed it.
            cue_.assign(body, body + size);
            sendAdmitted(cue_);
        }
    }
}

void HostSession::sendAdmitted(const std::vector<uint8_t>& bytes) {
    for (const Peer& peer : peers_)
        if (peer.machine > 0) send(peer, net::kReliableChannel, bytes);
}

bool HostSession::barred(uint32_t address) {
    const uint32_t at = now();
    // The subtraction is unsigned, so it stays right when the millisecond clock wraps. Wrong codes
    // at 0, 10000 and 20000 bar the address until 60000, counted from the first one.
    for (const WrongTries& tries : wrongTries_)
        if (tries.address == address && tries.count >= kWrongCodeLimit && at - tries.since < kWrongCodeWindow)
            return true;
    return false;
}

void HostSession::noteWrongCode(uint32_t address) {
    const uint32_t at = now();
    for (WrongTries& tries : wrongTries_) {
        if (tries.address != address) continue;
        // An expired window starts again with this try as its first. Tries made while barred do
        // not come here, because admit asks barred first, so they do not lengthen the bar.
        if (at - tries.since >= kWrongCodeWindow) {
            tries.count = 0;
            tries.since = at;
        }
        ++tries.count;
        return;
    }
    // The list only keeps so many senders; the oldest makes room.
    if (wrongTries_.size() == kPeerReserve) wrongTries_.erase(wrongTries_.begin());
    wrongTries_.push_back({address, 1, at});
}

int32_t HostSession::numberFor(uint64_t token) const {
    auto taken = [this](int32_t machine) {
        for (const Peer& peer : peers_)
            if (peer.machine == machine) return true;
        return false;
    };
    // A machine that comes back with its token gets its old number, unless a held peer still has
    // that number. Numbers given out here start at 2.
    for (int32_t machine = 2; machine <= kLastMachine; ++machine)
        if (tokens_[machine] == token && token != 0 && !taken(machine)) return machine;
    for (int32_t machine = 2; machine <= kLastMachine; ++machine)
        if (tokens_[machine] == 0) return machine;
    // Every number has been given: the one of a machine that is gone now.
    for (int32_t machine = 2; machine <= kLastMachine; ++machine)
        if (!taken(machine)) return machine;
    // admit takes 0 as no number left and refuses with full.
    return 0;
}

void HostSession::admit(Peer& peer, const uint8_t* data, size_t size) {
    net::Hello hello;
    uint16_t version = 0;
    message_.clear();
    if (!net::readHello(data, size, hello, version)) {
        peer.machine = -2;  // dropped below
        return;
    }
    // The checks run in order and the first to fail names the refusal. The last branch sets full
    // beforehand, which matters only if numberFor returned 0.
    net::Refusal refusal = net::Refusal::wrongCode;
    int32_t machine = 0;
    if (version != net::kProtocolVersion) {
        refusal = net::Refusal::version;
    } else if (barred(peer.address)) {
        refusal = net::Refusal::tooManyTries;
    } else if (hello.code != code_) {
        noteWrongCode(peer.address);
    } else {
        machine = numberFor(hello.token);
        refusal = net::Refusal::full;
    }
    if (machine == 0) {
        // The link stays a moment, so the refusal arrives before it goes.
        net::writeRefused(message_, refusal);
        send(peer, net::kReliableChannel, message_);
        transport_.flush(transport_.self);
        peer.machine = -1;
        // From here since times the lingering: step drops the peer once more than kRefusalLinger
        // has passed since the refusal, not since it connected.
        peer.since = now();
        return;
    }
    tokens_[machine] = hello.token;
    peer.machine = machine;
    peer.heardAt = now();
    // The machine's batches are expected from sequence number 0, and its frames are sent from the
    // start of the round under way, however late it joins.
    peer.nextSeq = 0;
    peer.ackRound = 0;
    peer.nextFrame = 0;
    net::writeWelcome(message_, {static_cast<uint8_t>(machine)});
    send(peer, net::kReliableChannel, message_);
    // The colours first: every picture and round after them is drawn in them.
    for (const std::vector<uint8_t>* news : {&palette_, &overlay_, &sound_, &screen_})
        if (!news->empty()) send(peer, net::kReliableChannel, *news);
    if (!roundStart_.empty()) send(peer, net::kReliableChannel, roundStart_);
    tellFrame(handoff::kMachineJoined, machine);
    // Clears lastGone only if it names this very machine; another machine that went last stays
    // noted.
    int32_t gone = machine;
    lastGone.compare_exchange_strong(gone, 0);
    publish();
}

void HostSession::takeKeys(Peer& peer, const net::Keys& keys) {
    const uint32_t at = now();
    // The machine returns the host's own stamp and how long it held it, so the two clocks need not
    // agree. Stamp 5000, hold 30 and arrival at 5080 give a round trip of 50 ms. A stamp of 0
    // means there is nothing to echo yet, and a hold longer than the whole time is ignored.
    if (keys.echoStamp != 0 && at - keys.echoStamp >= keys.echoHold && at - keys.echoStamp < 10000)
        peer.roundTrip.add(static_cast<double>(at - keys.echoStamp - keys.echoHold));
    const RoundFrames* acked = keys.round == round_ ? &current_ : keys.round + 1 == round_ ? &previous_ : nullptr;
    // An acknowledgement past the frames recorded is ignored, since sendFrames starts at nextFrame
    // and must not start beyond the list.
    if (acked != nullptr && keys.nextFrame <= acked->at.size()) {
        // A new round counts its frames from 0 again; within one, an older
        // datagram cannot take back what a newer one acknowledged.
        if (keys.round != peer.ackRound || keys.nextFrame > peer.nextFrame) peer.nextFrame = keys.nextFrame;
        peer.ackRound = keys.round;
    }
    for (uint16_t i = 0; i < keys.batchCount; ++i) {
        const uint32_t seq = keys.firstSeq + i;
        // Batches are repeated until acknowledged, so most are seen more than once; only the next
        // one in order is taken. nextSeq returns to the machine in each frames datagram and tells
        // it which batches it can forget.
        if (seq != peer.nextSeq) continue;
        const net::CodeList& batch = keys.batches[i];
        scratch_.clear();
        scratch_.push_back(handoff::kMachineKeys);
        scratch_.push_back(static_cast<uint8_t>(peer.machine));
        // Starts two bytes before the codes to take the batch's own count along, giving the kind,
        // machine, count, codes layout of kMachineKeys. This relies on codes pointing just past
        // that count in the datagram.
        scratch_.insert(scratch_.end(), batch.codes - 2, batch.codes + 2 * static_cast<size_t>(batch.count));
        // A full ring: the batch comes again in the machine's next datagram.
        if (!toFrame_.push(scratch_.data(), scratch_.size())) break;
        ++peer.nextSeq;
    }
}

void HostSession::handle(const platform::NetEvent& event) {
    size_t index = 0;
    while (index < peers_.size() && peers_[index].id != event.peer) ++index;
    if (event.kind == platform::NetEvent::Kind::connected) {
        if (index < peers_.size()) return;
        // Comes before the size check, since it may free the place this peer needs.
        makeRoom(event.address);
        if (peers_.size() == kPeerReserve) {
            transport_.drop(transport_.self, event.peer);
            return;
        }
        Peer peer;
        peer.id = event.peer;
        peer.address = event.address;
        peer.since = peer.heardAt = peer.sentAt = now();
        peers_.push_back(peer);
        return;
    }
    if (index == peers_.size()) return;
    Peer& peer = peers_[index];
    if (event.kind == platform::NetEvent::Kind::disconnected) {
        remove(index, false);
        return;
    }
    // A refused peer is only waiting for its link to go.
    if (peer.machine == -1) return;
    net::Kind kind;
    bool good = net::readKind(event.data, event.size, kind);
    if (good && peer.machine == 0) {
        // The first message of a peer must be a hello on the reliable channel; anything else drops
        // it, and so does a second hello once it is admitted.
        good = kind == net::Kind::hello && event.channel == net::kReliableChannel;
        if (good) admit(peer, event.data, event.size);
        if (peer.machine == -2) good = false;
    } else if (good && kind == net::Kind::keys) {
        static net::Keys keys;  // large; the network thread is the only user
        good = net::readKeys(event.data, event.size, keys);
        if (good) {
            peer.heardAt = now();
            takeKeys(peer, keys);
        }
    } else {
        good = false;
    }
    // Whatever a host cannot read or does not expect ends that link.
    if (!good) remove(index, true);
}

void HostSession::sendFrames(Peer& peer) {
    // A machine still short of the last round's end gets that first; it
    // starts the new round only once it has it.
    const bool behind = peer.ackRound + 1 == round_ && peer.nextFrame < previous_.at.size();
    const RoundFrames& frames = behind ? previous_ : current_;
    // If round_ is 5, the previous round has 300 records and the peer has acknowledged 290 of
    // round 4, round 4 goes on from frame 290. At 300 it is no longer behind, and round 5 goes
    // from frame 0 until the machine acknowledges that round.
    const uint32_t first = behind || peer.ackRound == round_ ? peer.nextFrame : 0;
    const uint32_t count = static_cast<uint32_t>(frames.at.size());
    message_.clear();
    net::Frames head;
    // takeKeys reads an echoed 0 as no stamp, so a clock at 0 is sent as 1.
    head.stamp = now() == 0 ? 1 : now();
    head.nextSeq = peer.nextSeq;
    head.round = behind ? round_ - 1 : round_;
    head.firstFrame = first;
    net::writeFramesHead(message_, head);
    // The frame count is the last two bytes of the head. It is filled in after the loop, once it
    // is known how many records fitted.
    const size_t countAt = message_.size() - 2;
    uint16_t sent = 0;
    for (uint32_t frame = first; frame < count && sent < net::kMaxFrames; ++frame) {
        const uint32_t begin = frames.at[frame];
        const uint32_t end = frame + 1 < count ? frames.at[frame + 1] : static_cast<uint32_t>(frames.bytes.size());
        // The oldest missing frame always goes, however long; later ones only
        // while the datagram stays whole.
        if (sent != 0 && message_.size() + (end - begin) > net::kDatagramBudget) break;
        message_.insert(message_.end(), frames.bytes.begin() + begin, frames.bytes.begin() + end);
        ++sent;
    }
    message_[countAt] = static_cast<uint8_t>(sent);
    message_[countAt + 1] = static_cast<uint8_t>(sent >> 8);
    send(peer, net::kInputChannel, message_);
    peer.sentAt = now();
}

void HostSession::remove(size_t index, bool drop) {
    // A copy, because erase overwrites the slot while the id and number are still needed below.
    const Peer peer = peers_[index];
    if (drop) transport_.drop(transport_.self, peer.id);
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
    if (peer.machine > 0) {
        tellFrame(handoff::kMachineGone, peer.machine);
        lastGone.store(peer.machine);
        publish();
    }
}

int32_t HostSession::waiting() const {
    int32_t count = 0;
    for (const Peer& peer : peers_) count += peer.machine <= 0 ? 1 : 0;
    return count;
}

void HostSession::makeRoom(uint32_t address) {
    const uint32_t at = now();
    int32_t all = 0;
    int32_t there = 0;
    size_t oldest = peers_.size();
    size_t oldestThere = peers_.size();
    for (size_t i = 0; i < peers_.size(); ++i) {
        const Peer& peer = peers_[i];
        if (peer.machine > 0) continue;
        ++all;
        if (oldest == peers_.size() || at - peer.since > at - peers_[oldest].since) oldest = i;
        if (peer.address != address) continue;
        ++there;
        if (oldestThere == peers_.size() || at - peer.since > at - peers_[oldestThere].since) oldestThere = i;
    }
    // The newest peer has had the least time to say hello; the oldest has
    // had the most, and a real machine says it within a round trip.
    if (there >= kWaitingPerAddress) remove(oldestThere, true);
    else if (all >= kWaitingLimit) remove(oldest, true);
}

void HostSession::publish() {
    int32_t count = 0;
    int32_t longest = 0;
    for (const Peer& peer : peers_) {
        if (peer.machine <= 0) continue;
        ++count;
        // The machine that needs the longest delay sets it for everyone; with none admitted it is
        // 0.
        const int32_t wanted = inputDelay(peer.roundTrip);
        if (wanted > longest) longest = wanted;
    }
    joinedCount.store(count);
    delay.store(longest);
}

void HostSession::step(int32_t waitMilliseconds) {
    takeFrameNews();
    platform::NetEvent event;
    int32_t wait = waitMilliseconds;
    while (transport_.next(transport_.self, event, wait)) {
        handle(event);
        // Only the first event is waited for; the ones already queued behind it are taken without
        // delay.
        wait = 0;
    }
    // Taken again because frames may have arrived during the wait; they go out in this pass
    // instead of the next.
    takeFrameNews();
    // Read after the events, so no heardAt set while handling them is later than at and the
    // unsigned differences cannot wrap.
    const uint32_t at = now();
    // With more than 12 of the 24 waiting places in use, a peer has 500 ms instead of 2000 to say
    // hello.
    const uint32_t helloLimit = waiting() > kWaitingLimit / 2 ? kBusyHelloLimit : kHelloLimit;
    // Runs backwards because remove closes the gap: only peers already visited move down.
    for (size_t i = peers_.size(); i-- > 0;) {
        Peer& peer = peers_[i];
        const bool admitted = peer.machine > 0;
        const uint32_t limit = peer.machine < 0 ? kRefusalLinger : helloLimit;
        if ((admitted && at - peer.heardAt > kSilenceLimit) || (!admitted && at - peer.since > limit)) {
            remove(i, true);
            continue;
        }
        if (admitted && (news_ || at - peer.sentAt >= kSendInterval)) sendFrames(peer);
    }
    news_ = false;
    publish();
    transport_.flush(transport_.self);
}

void HostSession::end() {
    message_.clear();
    net::writeBye(message_);
    for (const Peer& peer : peers_)
        if (peer.machine > 0) send(peer, net::kReliableChannel, message_);
    transport_.flush(transport_.self);
}
