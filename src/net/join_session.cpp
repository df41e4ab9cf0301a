/*
 * Runs the joined machine's side of the link. Each step queues the frame thread's key batches,
 * handles the host's messages through handle and take, checks the time limits, and sends the keys
 * with an acknowledgement of the frames received. Batches stay in unacked_ until the host's
 * nextSeq passes them, and frames go to the frame thread strictly in order, so lost or repeated
 * datagrams do no harm. finish ends the session once, and step does nothing after that.
 */
#include "net/join_session.h"

#include <cstring>

#include "net/handoff.h"

JoinSession::JoinSession(platform::Transport& transport, ByteRing& toFrame, ByteRing& fromFrame, uint32_t code,
                         uint64_t token)
    : transport_(transport), toFrame_(toFrame), fromFrame_(fromFrame), code_(code), token_(token) {
    unacked_.reserve(kUnackedLimit * 8);
    batchAt_.reserve(kUnackedLimit);
    message_.reserve(64 * 1024);
    scratch_.reserve(64 * 1024);
    since_ = heardAt_ = now();
}

void JoinSession::finish(uint8_t kind, const char* why) {
    // Only the first reason reaches the frame thread; a disconnect event that follows the drop
    // changes nothing.
    if (over) return;
    over = true;
    scratch_.clear();
    scratch_.push_back(kind);
    scratch_.insert(scratch_.end(), why, why + std::strlen(why));
    toFrame_.push(scratch_.data(), scratch_.size());
    transport_.drop(transport_.self, 0);
}

void JoinSession::acknowledge(uint32_t nextSeq) {
    const uint32_t known = firstSeq_ + static_cast<uint32_t>(batchAt_.size());
    // An old datagram acknowledges nothing new, and a number past the batches queued here cannot
    // be right; both are ignored.
    if (nextSeq <= firstSeq_ || nextSeq > known) return;
    const uint32_t gone = nextSeq - firstSeq_;
    // With firstSeq_ 5, batches at offsets 0, 4 and 10, and nextSeq 7, two batches go: cut is 10,
    // the remaining offset becomes 0 and firstSeq_ becomes 7. If all go there is no next offset,
    // so the whole buffer is cut.
    const uint32_t cut = gone == batchAt_.size() ? static_cast<uint32_t>(unacked_.size()) : batchAt_[gone];
    unacked_.erase(unacked_.begin(), unacked_.begin() + cut);
    batchAt_.erase(batchAt_.begin(), batchAt_.begin() + gone);
    for (uint32_t& at : batchAt_) at -= cut;
    firstSeq_ = nextSeq;
}

void JoinSession::takeFrames(const net::Frames& frames) {
    // The stamp and the key acknowledgement are taken before the round is checked, since they hold
    // whichever round the frames belong to.
    echoStamp_ = frames.stamp;
    echoAt_ = now();
    acknowledge(frames.nextSeq);
    if (frames.round != round_ || round_ == 0) return;
    WireReader in(frames.frames, frames.frameBytes);
    for (uint16_t i = 0; i < frames.frameCount; ++i) {
        const size_t at = in.position;
        net::FrameRecord record;
        // Records vary in length, so each is read even if it is then skipped: reading it is what
        // moves in to the next one.
        readFrameRecord(in, record);  // checked by readFrames
        const uint32_t frame = frames.firstFrame + i;
        // With nextFrame_ 10 and a datagram of frames 8 to 11, 8 and 9 are skipped as repeats and
        // 10 and 11 are passed on. After a gap none match, and the host sends again from the first
        // one missing.
        if (frame != nextFrame_) continue;
        scratch_.clear();
        scratch_.push_back(handoff::kRoundFrame);
        scratch_.insert(scratch_.end(), frames.frames + at, frames.frames + in.position);
        // With the ring full nextFrame_ stays put, so this frame is not acknowledged and the host
        // repeats it.
        if (!toFrame_.push(scratch_.data(), scratch_.size())) return;
        ++nextFrame_;
        if (record.last) {
            // Set before the waiting start goes to take, which would otherwise put it off again.
            roundOver_ = true;
            if (!pendingStart_.empty()) {
                const std::vector<uint8_t> start = std::move(pendingStart_);
                pendingStart_.clear();
                take(start.data(), start.size());
            }
            // take may have reset round_ and nextFrame_ for the new round, which the rest of this
            // datagram does not belong to.
            return;
        }
    }
}

void JoinSession::pass(uint8_t kind, const uint8_t* data, size_t size) {
    scratch_.clear();
    scratch_.push_back(kind);
    scratch_.insert(scratch_.end(), data, data + size);
    toFrame_.push(scratch_.data(), scratch_.size());
}

// False means the message is unreadable or out of place, and handle then ends the session. Apart
// from frames and a refusal or goodbye, messages are accepted only after the welcome, and a second
// welcome is out of place too.
bool JoinSession::take(const uint8_t* data, size_t size) {
    net::Kind kind;
    if (!net::readKind(data, size, kind)) return false;
    switch (kind) {
    case net::Kind::welcome: {
        net::Welcome welcome;
        if (!net::readWelcome(data, size, welcome) || machine != 0) return false;
        machine = welcome.machine;
        const uint8_t bytes[2] = {handoff::kWelcome, welcome.machine};
        toFrame_.push(bytes, sizeof bytes);
        return true;
    }
    case net::Kind::refused: {
        net::Refusal reason;
        if (!net::readRefused(data, size, reason)) return false;
        finish(handoff::kHostLost, net::refusalText(reason));
        return true;
    }
    case net::Kind::roundStart: {
        net::RoundStart start;
        if (!net::readRoundStart(data, size, start) || machine == 0) return false;
        // The round under way is seen to its end first: the frame thread
        // plays the rounds one after another.
        if (!roundOver_ && start.round == round_ + 1) {
            pendingStart_.assign(data, data + size);
            return true;
        }
        round_ = start.round;
        nextFrame_ = 0;
        roundOver_ = false;
        scratch_.clear();
        scratch_.push_back(handoff::kStartRound);
        scratch_.push_back(start.delay);
        scratch_.insert(scratch_.end(), start.start, start.start + start.startBytes);
        toFrame_.push(scratch_.data(), scratch_.size());
        return true;
    }
    case net::Kind::frames: {
        net::Frames frames;
        if (!net::readFrames(data, size, frames)) return false;
        // Sent unreliably from the welcome on, frames overtake a welcome
        // that was lost and resent; the ones that matter come again.
        if (machine != 0) takeFrames(frames);
        return true;
    }
    case net::Kind::screen: {
        net::Screen screen;
        if (!net::readScreen(data, size, screen) || machine == 0) return false;
        pass(handoff::kShowScreen, data, size);
        return true;
    }
    case net::Kind::palette: {
        net::PaletteColours colours;
        if (!net::readPalette(data, size, colours) || machine == 0) return false;
        pass(handoff::kHostPalette, data, size);
        return true;
    }
    case net::Kind::overlay: {
        net::Overlay overlay;
        if (!net::readOverlay(data, size, overlay) || machine == 0) return false;
        pass(handoff::kHostOverlay, data, size);
        return true;
    }
    case net::Kind::sound: {
        net::SoundSwitch sound;
        if (!net::readSound(data, size, sound) || machine == 0) return false;
        pass(handoff::kHostSound, data, size);
        return true;
    }
    case net::Kind::cue: {
        net::Cue cue;
        if (!net::readCue(data, size, cue) || machine == 0) return false;
        pass(handoff::kHostCue, data, size);
        return true;
    }
    case net::Kind::bye:
        if (size != 1) return false;
        finish(handoff::kHostEnded, "the host ended the game");
        return true;
    default:
        return false;
    }
}

void JoinSession::handle(const platform::NetEvent& event) {
    if (event.kind == platform::NetEvent::Kind::connected) {
        connected_ = true;
        message_.clear();
        // The hello goes out as soon as the link is up, as the host drops a peer whose first
        // message is anything else.
        net::writeHello(message_, {code_, token_});
        transport_.send(transport_.self, 0, net::kReliableChannel, message_.data(), message_.size());
        heardAt_ = now();
        return;
    }
    if (event.kind == platform::NetEvent::Kind::disconnected) {
        finish(handoff::kHostLost, connected_ ? "the link to the host broke" : "could not reach the host");
        return;
    }
    // Whatever the host sends counts as a sign of life, even a datagram with no new frames.
    heardAt_ = now();
    if (!take(event.data, event.size)) finish(handoff::kHostLost, "the host sent a message this game cannot read");
}

void JoinSession::sendKeys() {
    message_.clear();
    net::Keys keys;
    const uint32_t at = now();
    keys.echoStamp = echoStamp_;
    // How long the stamp lay here, so the host can take that time out of the round trip. It is
    // held at 65535 to fit 16 bits.
    keys.echoHold = static_cast<uint16_t>(at - echoAt_ > 0xFFFF ? 0xFFFF : at - echoAt_);
    keys.round = round_;
    keys.nextFrame = nextFrame_;
    keys.firstSeq = firstSeq_;
    const size_t count = batchAt_.size() < net::kMaxBatches ? batchAt_.size() : net::kMaxBatches;
    keys.batchCount = static_cast<uint16_t>(count);
    net::writeKeysHead(message_, keys);
    // Sends whole batches from the oldest on: up to the offset of the first one left out, or the
    // whole buffer when all fit. They go again in each datagram until acknowledged.
    const size_t end = count == batchAt_.size() ? unacked_.size() : batchAt_[count];
    message_.insert(message_.end(), unacked_.begin(), unacked_.begin() + static_cast<std::ptrdiff_t>(end));
    transport_.send(transport_.self, 0, net::kInputChannel, message_.data(), message_.size());
    sentAt_ = at;
}

void JoinSession::step(int32_t waitMilliseconds) {
    if (over) return;
    while (fromFrame_.pop(scratch_)) {
        if (scratch_.empty()) continue;
        if (scratch_[0] == handoff::kLeave) {
            finish(handoff::kHostEnded, "");
            // Returns before sendKeys, so batches queued earlier in this pass are not sent.
            return;
        }
        // A batch has at least its kind byte and the two bytes of its count.
        if (scratch_[0] != handoff::kKeyBatch || scratch_.size() < 3) continue;
        if (batchAt_.size() == kUnackedLimit) {
            finish(handoff::kHostLost, "the host stopped taking this machine's keys");
            return;
        }
        // The offset is noted before the bytes are added, and the kind byte is left out, so
        // unacked_ holds counts and codes just as sendKeys sends them.
        batchAt_.push_back(static_cast<uint32_t>(unacked_.size()));
        unacked_.insert(unacked_.end(), scratch_.begin() + 1, scratch_.end());
        news_ = true;
    }
    platform::NetEvent event;
    int32_t wait = waitMilliseconds;
    while (!over && transport_.next(transport_.self, event, wait)) {
        handle(event);
        wait = 0;
    }
    if (over) return;
    const uint32_t at = now();
    // Until the welcome the link's round trip is not known, and a lost hello
    // or welcome is resent late: only the limit on joining at all holds.
    if (machine == 0 && at - since_ > kConnectLimit) {
        finish(handoff::kHostLost, connected_ ? "the host did not answer" : "could not reach the host");
        return;
    }
    if (machine != 0 && at - heardAt_ > kSilenceLimit) {
        finish(handoff::kHostLost, "the host stopped answering");
        return;
    }
    // Sent even without new keys: these datagrams carry the frame acknowledgement, and the host
    // counts a machine as gone when they stop for over a second. Batches queued before the welcome
    // wait in unacked_.
    if (machine != 0 && (news_ || at - sentAt_ >= kSendInterval)) sendKeys();
    news_ = false;
    transport_.flush(transport_.self);
}
