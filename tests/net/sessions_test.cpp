// The host's and the joined machines' network threads over the virtual
// network: admission, numbering, frames and keys through loss and
// reordering, silence, and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/byte_ring.h"
#include "net/handoff.h"
#include "net/host_session.h"
#include "net/join_session.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"

namespace {

// Hosts in these tests are built with this code, so kCode + 1 stands for a wrong one.
constexpr uint32_t kCode = 424242;
// Tests push whole rounds between two ticks, so a ring has to hold that much before the session
// empties it.
constexpr size_t kRing = 1 << 20;

// One joined machine: the two rings between its frame thread and its session, and what came out of
// them. The rings are declared before the session because members are destroyed in reverse order,
// so the session goes first.
struct Joined {
    std::unique_ptr<ByteRing> toFrame = std::make_unique<ByteRing>(kRing);
    std::unique_ptr<ByteRing> fromFrame = std::make_unique<ByteRing>(kRing);
    std::unique_ptr<JoinSession> session;
    int32_t endpoint = 0;
    std::vector<std::vector<uint8_t>> got;  // what reached its frame thread
};

// The host, its joined machines and the virtual network between them. The order of the members
// matters: host is built from net and the two rings, so these must be declared above it.
struct Network {
    headless::VirtualNetwork net;
    ByteRing hostToFrame{kRing};
    ByteRing hostFromFrame{kRing};
    HostSession host{*net.host(), hostToFrame, hostFromFrame, kCode};
    // Held by pointer because the tests keep the references join() returns while more machines
    // join; growing the vector moves the pointers and not the Joined objects.
    std::vector<std::unique_ptr<Joined>> joined;
    std::vector<std::vector<uint8_t>> hostGot;

    // Adds a machine with its own transport and session. Nothing is exchanged here; the sessions
    // move on in the ticks that follow. The token tells machines apart: a test that brings a
    // machine back passes the same one again.
    Joined& join(uint32_t code, uint64_t token, uint32_t address, headless::LinkScript link = {}) {
        auto j = std::make_unique<Joined>();
        // Fills in the endpoint number, which the link script below and a later net.cut() need.
        platform::Transport* t = net.join(address, &j->endpoint);
        net.script(j->endpoint, link);
        j->session = std::make_unique<JoinSession>(*t, *j->toFrame, *j->fromFrame, code, token);
        joined.push_back(std::move(j));
        return *joined.back();
    }
    // One step of the whole world: the virtual clock first, then the host, then the machines in
    // the order they joined, so nothing here waits on real time. The rings are emptied afterwards
    // into hostGot and got, which keep all messages since the start of the test in order of
    // arrival.
    void tick(uint32_t milliseconds = 16) {
        net.advance(milliseconds);
        host.step(0);
        for (auto& j : joined) j->session->step(0);
        std::vector<uint8_t> m;
        while (hostToFrame.pop(m)) hostGot.push_back(m);
        for (auto& j : joined)
            while (j->toFrame->pop(m)) j->got.push_back(m);
    }
    // Ticks are 16 ms of virtual time, so run(60) covers 960 ms.
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) tick();
    }
};

// Picks the messages whose first byte is the given kind and keeps their order. Empty messages are
// skipped, as they have no kind byte to read.
std::vector<std::vector<uint8_t>> ofKind(const std::vector<std::vector<uint8_t>>& all, uint8_t kind) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : all)
        if (!m.empty() && m[0] == kind) out.push_back(m);
    return out;
}

// The text after the kind byte; the message must hold at least that byte.
std::string text(const std::vector<uint8_t>& m) { return std::string(m.begin() + 1, m.end()); }

// A frame record of a play frame with one poll changing the given codes.
std::vector<uint8_t> frameRecord(std::initializer_list<uint16_t> codes, bool last = false) {
    // The second byte is 1 for an ordinary frame and 1 | 4 = 5 for the last one of a round.
    std::vector<uint8_t> r = {handoff::kFrame, static_cast<uint8_t>(1 | (last ? 4 : 0)), 1, 0};
    net::writeCodeList(r, std::data(codes), codes.size());
    return r;
}

// Hands the session a batch of key codes as the machine's frame thread would. A failed ASSERT
// leaves just this helper, not the test that called it, though the test still counts as failed.
void pushBatch(Joined& j, std::initializer_list<uint16_t> codes) {
    std::vector<uint8_t> m = {handoff::kKeyBatch};
    net::writeCodeList(m, std::data(codes), codes.size());
    ASSERT_TRUE(j.fromFrame->push(m.data(), m.size()));
}

}  // namespace

// Numbers of joined machines begin at 2. The refused machine comes between the two good ones and
// takes no number: the second good one gets 3, not 4.
TEST(NetSessions, OnlyTheRightCodeIsAdmittedAndMachinesAreNumberedInOrder) {
    Network n;
    Joined& first = n.join(kCode, 11, 0x0A000002);
    Joined& wrong = n.join(kCode + 1, 12, 0x0A000003);
    // Ten ticks settle the first two machines before the third arrives, so the order of numbering
    // does not depend on hellos that cross.
    n.run(10);
    Joined& second = n.join(kCode, 13, 0x0A000004);
    n.run(10);
    ASSERT_EQ(ofKind(first.got, handoff::kWelcome).size(), 1u);
    EXPECT_EQ(ofKind(first.got, handoff::kWelcome)[0][1], 2);
    EXPECT_EQ(ofKind(second.got, handoff::kWelcome)[0][1], 3);
    ASSERT_EQ(ofKind(wrong.got, handoff::kHostLost).size(), 1u);
    EXPECT_EQ(text(ofKind(wrong.got, handoff::kHostLost)[0]), "the host refused the code");
    EXPECT_TRUE(wrong.session->over);
    EXPECT_EQ(n.host.joinedCount.load(), 2);
    EXPECT_EQ(ofKind(n.hostGot, handoff::kMachineJoined).size(), 2u);
}

// The guesses count up from 0 and all come from one address. After that even the right code is
// refused from there, with a reason of its own, until the window has passed.
TEST(NetSessions, WrongCodesBarTheirSenderForAWhile) {
    Network n;
    for (uint32_t guess = 0; guess < HostSession::kWrongCodeLimit; ++guess) n.join(guess, 1, 0x0A000009);
    n.run(10);
    Joined& late = n.join(kCode, 1, 0x0A000009);
    Joined& other = n.join(kCode, 2, 0x0A00000A);
    n.run(10);
    ASSERT_EQ(ofKind(late.got, handoff::kHostLost).size(), 1u);
    EXPECT_EQ(text(ofKind(late.got, handoff::kHostLost)[0]), net::refusalText(net::Refusal::tooManyTries));
    EXPECT_EQ(ofKind(other.got, handoff::kWelcome).size(), 1u) << "another address is not barred";
    // Moves the clock in one jump without stepping the sessions; the next tick is the first in
    // which the host can see that the window is over.
    n.net.advance(HostSession::kWrongCodeWindow);
    Joined& again = n.join(kCode, 1, 0x0A000009);
    n.run(10);
    EXPECT_EQ(ofKind(again.got, handoff::kWelcome).size(), 1u) << "the bar ends";
}

TEST(NetSessions, AWelcomeResentLateStillAdmitsTheMachine) {
    // Every reliable datagram is lost once and resent 300 ms later (the
    // hello too): the host's frames, sent unreliably every 16 ms from the
    // welcome on, reach the machine before its welcome does.
    Network n;
    // 20 ms one way, no jitter, no other loss, and 100 % of the reliable datagrams 300 ms late.
    // Hello and welcome take about 320 ms each, some 640 ms of the 960 ms that sixty ticks cover.
    Joined& j = n.join(kCode, 7, 0x0A000002, {20, 0, 0, 100, 300});
    n.run(60);
    // The streamed text is evaluated only when the check fails, so at(0) is not reached while the
    // list is empty.
    EXPECT_TRUE(ofKind(j.got, handoff::kHostLost).empty()) << text(ofKind(j.got, handoff::kHostLost).at(0));
    ASSERT_EQ(ofKind(j.got, handoff::kWelcome).size(), 1u);
    EXPECT_EQ(j.session->machine, 2);
    EXPECT_EQ(n.host.joinedCount.load(), 1);
}

// Both directions at once: the host sends a frame per tick, the machine a batch of keys every
// second tick, and each side must see the other's complete sequence despite the link.
TEST(NetSessions, FramesAndKeysArriveWholeAndInOrderThroughLossAndReordering) {
    Network n;
    // 20 +- 10 ms, 5 % lost, and 5 % of the reliable ones resent 200 ms late.
    const headless::LinkScript link = {20, 10, 5, 5, 200};
    Joined& j = n.join(kCode, 7, 0x0A000002, link);
    n.run(20);
    ASSERT_EQ(ofKind(j.got, handoff::kWelcome).size(), 1u);
    const uint8_t start[] = {handoff::kRoundStart, 1, 2, 3};
    ASSERT_TRUE(n.hostFromFrame.push(start, sizeof start));
    std::vector<std::vector<uint8_t>> sent;
    for (int frame = 0; frame < 600; ++frame) {
        // With 600 frames the code is the frame's own number, so a frame lost, doubled or out of
        // place shows up at its index.
        const std::vector<uint8_t> r = frameRecord({static_cast<uint16_t>(frame % 700)}, frame == 599);
        ASSERT_TRUE(n.hostFromFrame.push(r.data(), r.size()));
        sent.push_back(r);
        // Even frames send a batch: 300 of them, with the codes 0, 2, 4 up to 598.
        if (frame % 2 == 0) pushBatch(j, {static_cast<uint16_t>(frame % 768)});
        n.tick();
    }
    // Another 960 ms without new frames, so that datagrams resent 200 ms late can still arrive
    // before the counts are checked.
    n.run(60);
    const auto frames = ofKind(j.got, handoff::kRoundFrame);
    ASSERT_EQ(frames.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        std::vector<uint8_t> expected = sent[i];
        // A frame reaches the machine's frame thread with the bytes the host's frame thread handed
        // over; the kind byte alone differs.
        expected[0] = handoff::kRoundFrame;
        ASSERT_EQ(frames[i], expected) << "frame " << i;
    }
    const auto keys = ofKind(n.hostGot, handoff::kMachineKeys);
    ASSERT_EQ(keys.size(), 300u);
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(keys[i][1], 2);
        // Byte 1 is the machine's number and bytes 4 and 5 hold the code, low byte first: 598
        // arrives as 0x56, 0x02.
        const int code = keys[i][4] | keys[i][5] << 8;
        ASSERT_EQ(code, static_cast<int>((2 * i) % 768)) << "batch " << i;
    }
    const auto rounds = ofKind(j.got, handoff::kStartRound);
    ASSERT_EQ(rounds.size(), 1u);
    // The bytes given with the round start follow the kind and the delay, hence the 2.
    EXPECT_EQ(std::vector<uint8_t>(rounds[0].begin() + 2, rounds[0].end()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_GE(n.host.delay.load(), 2) << "a 40 ms round trip with jitter asks for more than one poll";
    EXPECT_LE(n.host.delay.load(), 4);
}

// The next round may start on the host before the last frames of the one
// before reach a machine: it still gets every frame of both, in order.
TEST(NetSessions, RoundsArriveOneAfterAnotherWhenTheNextStartsEarly) {
    Network n;
    Joined& j = n.join(kCode, 7, 0x0A000002, {30, 20, 30});
    n.run(20);
    std::vector<std::vector<uint8_t>> expected;
    // Both rounds, 2 x 101 messages, go into the ring before the first tick.
    for (uint8_t round = 1; round <= 2; ++round) {
        const uint8_t start[] = {handoff::kRoundStart, round};
        ASSERT_TRUE(n.hostFromFrame.push(start, sizeof start));
        // The 0 stands in the delay byte, which is cleared in the received messages as well before
        // they are compared.
        expected.push_back({handoff::kStartRound, 0, round});
        for (int frame = 0; frame < 100; ++frame) {
            // Codes 1000 to 1099 belong to the first round and 2000 to 2099 to the second, so a
            // frame that slipped into the other round would be seen.
            std::vector<uint8_t> r = frameRecord({static_cast<uint16_t>(round * 1000 + frame)}, frame == 99);
            ASSERT_TRUE(n.hostFromFrame.push(r.data(), r.size()));
            r[0] = handoff::kRoundFrame;
            expected.push_back(r);
        }
        // The second round starts before a single frame of the first went out.
    }
    n.run(200);
    std::vector<std::vector<uint8_t>> got;
    // Starts and frames are gathered in one list, because two calls of ofKind would lose where a
    // start lies among the frames.
    for (const auto& m : j.got)
        if (m[0] == handoff::kRoundFrame || m[0] == handoff::kStartRound) got.push_back(m);
    for (auto& m : got)
        if (m[0] == handoff::kStartRound) m[1] = 0;  // the delay the host chose
    EXPECT_EQ(got, expected);
}

// Silence is noticed at both ends: the host reports machine 2 gone, and the machine reports the
// host lost. The other machine goes on undisturbed.
TEST(NetSessions, ASilentMachineIsGoneAndKeepsItsNumberWhenItComesBack) {
    Network n;
    Joined& a = n.join(kCode, 100, 0x0A000002);
    Joined& b = n.join(kCode, 200, 0x0A000003);
    n.run(10);
    n.net.cut(a.endpoint);
    // Enough ticks for the whole silence limit, plus five (80 ms) to spare.
    n.run(HostSession::kSilenceLimit / 16 + 5);
    const auto gone = ofKind(n.hostGot, handoff::kMachineGone);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0][1], 2);
    EXPECT_EQ(n.host.lastGone.load(), 2);
    EXPECT_EQ(n.host.joinedCount.load(), 1);
    ASSERT_EQ(ofKind(a.got, handoff::kHostLost).size(), 1u);
    EXPECT_EQ(text(ofKind(a.got, handoff::kHostLost)[0]), "the host stopped answering");
    EXPECT_TRUE(ofKind(b.got, handoff::kHostLost).empty());

    // The newcomer joins ahead of the returning machine, while number 2 is unused. It must get 4,
    // the next after 2 and 3, so that 2 is still there for the token and address that had it.
    Joined& newcomer = n.join(kCode, 300, 0x0A000004);
    Joined& back = n.join(kCode, 100, 0x0A000002);
    n.run(10);
    EXPECT_EQ(ofKind(back.got, handoff::kWelcome)[0][1], 2);
    EXPECT_EQ(ofKind(newcomer.got, handoff::kWelcome)[0][1], 4);
}

TEST(NetSessions, AMalformedMessageDropsItsSenderOnly) {
    Network n;
    Joined& good = n.join(kCode, 1, 0x0A000002);
    n.run(5);
    // A raw endpoint that says hello, then sends garbage.
    int32_t number = 0;
    // A bare transport without a JoinSession, so the test decides which bytes are sent and when.
    platform::Transport* raw = n.net.join(0x0A000005, &number);
    n.run(3);
    std::vector<uint8_t> hello;
    net::writeHello(hello, {kCode, 9});
    raw->send(raw->self, 0, net::kReliableChannel, hello.data(), hello.size());
    n.run(3);
    // The raw peer has to be admitted first; otherwise the garbage would not come from a joined
    // machine, and the fall from 2 to 1 below would show nothing.
    ASSERT_EQ(n.host.joinedCount.load(), 2);
    // Starts with a real kind byte, so the message is taken for keys and fails on what follows.
    const uint8_t garbage[] = {static_cast<uint8_t>(net::Kind::keys), 1, 2, 3};
    raw->send(raw->self, 0, net::kInputChannel, garbage, sizeof garbage);
    n.run(3);
    EXPECT_EQ(n.host.joinedCount.load(), 1);
    EXPECT_EQ(ofKind(n.hostGot, handoff::kMachineGone).size(), 1u);
    EXPECT_TRUE(ofKind(good.got, handoff::kHostLost).empty());
    // And one that never says who it is goes after the hello limit.
    n.net.join(0x0A000006);
    n.run(HostSession::kHelloLimit / 16 + 5);
    EXPECT_EQ(n.host.joinedCount.load(), 1);
}

TEST(NetSessions, TheEndOfTheHostReachesEveryMachine) {
    Network n;
    Joined& a = n.join(kCode, 1, 0x0A000002);
    Joined& b = n.join(kCode, 2, 0x0A000003);
    n.run(5);
    // The host is still stepped in the three ticks after end(), and the machines must hear of it
    // in that time. They get kHostEnded, a different message from the kHostLost of a host that
    // fell silent.
    n.host.end();
    n.run(3);
    for (Joined* j : {&a, &b}) {
        ASSERT_EQ(ofKind(j->got, handoff::kHostEnded).size(), 1u);
        EXPECT_TRUE(j->session->over);
    }
}

// The host's colours, its line over the picture, its sound switch and its
// screen reach a machine that joins later, the colours first, and every
// change reaches every machine; a peer refused gets none of them (the setup
// screen shows the code it lacks). A sound cue is heard when it comes: a
// machine that joins later does not get the ones before.
TEST(NetSessions, TheHostsColoursLineAndScreenReachAdmittedMachinesOnly) {
    Network n;
    uint8_t rgb[net::kPaletteBytes];
    // 7 is odd, so any 256 bytes in a row are all different, and colours shifted by an entry would
    // not compare equal.
    for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    // Puts the handoff kind in front of a message already written in the network's form, as the
    // host's frame thread does.
    auto handOver = [&n](uint8_t kind, const std::vector<uint8_t>& message) {
        std::vector<uint8_t> m = {kind};
        m.insert(m.end(), message.begin(), message.end());
        ASSERT_TRUE(n.hostFromFrame.push(m.data(), m.size()));
    };
    std::vector<uint8_t> palette, overlay, screen;
    net::writePalette(palette, rgb);
    net::writeOverlay(overlay, "DEMO");
    const std::vector<uint8_t> pixels(800 * 600, 3);
    net::writeScreen(screen, net::ScreenKind::picture, pixels.data(), 800, 800, 600);
    // The screen is handed over first and the palette third, yet the machine must see the palette
    // first: the order comes from the session, not from these calls.
    handOver(handoff::kScreen, screen);
    handOver(handoff::kOverlay, overlay);
    handOver(handoff::kPalette, palette);
    std::vector<uint8_t> sound;
    net::writeSound(sound, {false});
    handOver(handoff::kSound, sound);
    std::vector<uint8_t> cue;
    net::writeCue(cue, net::Cue::getReady);
    handOver(handoff::kCue, cue);
    // The host takes all of it while nobody has joined, so what the late machine gets has been
    // kept for it.
    n.run(2);

    Joined& late = n.join(kCode, 1, 0x0A000002);
    int32_t number = 0;
    platform::Transport* raw = n.net.join(0x0A000005, &number);
    n.run(3);
    std::vector<uint8_t> hello;
    net::writeHello(hello, {kCode + 1, 9});
    raw->send(raw->self, 0, net::kReliableChannel, hello.data(), hello.size());
    std::vector<uint8_t> rawKinds;
    for (int i = 0; i < 20; ++i) {
        n.tick();
        platform::NetEvent event;
        while (raw->next(raw->self, event, 0))
            if (event.kind == platform::NetEvent::Kind::received && event.size > 0) rawKinds.push_back(event.data[0]);
    }
    // The refusal is the single message the peer gets in twenty ticks, although the host holds a
    // palette, a line and a screen by then.
    EXPECT_EQ(rawKinds, std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::refused)});

    std::vector<uint8_t> kinds;
    for (const auto& m : late.got) kinds.push_back(m[0]);
    // No kHostCue here: the getReady cue was handed over before the machine joined.
    const std::vector<uint8_t> expected = {handoff::kWelcome, handoff::kHostPalette, handoff::kHostOverlay,
                                           handoff::kHostSound, handoff::kShowScreen};
    ASSERT_EQ(kinds, expected);
    net::PaletteColours colours;
    ASSERT_TRUE(net::readPalette(late.got[1].data() + 1, late.got[1].size() - 1, colours));
    EXPECT_TRUE(std::equal(rgb, rgb + sizeof rgb, colours.rgb));

    overlay.clear();
    net::writeOverlay(overlay, "REPLAY - PAUSED");
    handOver(handoff::kOverlay, overlay);
    cue.clear();
    net::writeCue(cue, net::Cue::matchWon);
    handOver(handoff::kCue, cue);
    n.run(3);
    const auto cues = ofKind(late.got, handoff::kHostCue);
    ASSERT_EQ(cues.size(), 1u);
    // Starts as a cue other than the expected one, so a readCue that left it alone would not pass.
    net::Cue heard = net::Cue::getReady;
    ASSERT_TRUE(net::readCue(cues[0].data() + 1, cues[0].size() - 1, heard));
    EXPECT_EQ(heard, net::Cue::matchWon);
    const auto lines = ofKind(late.got, handoff::kHostOverlay);
    // The first line is "DEMO", given on joining; the second is the change.
    ASSERT_EQ(lines.size(), 2u);
    net::Overlay line;
    ASSERT_TRUE(net::readOverlay(lines[1].data() + 1, lines[1].size() - 1, line));
    EXPECT_STREQ(line.text, "REPLAY - PAUSED");
}

// A crowd of peers that never say hello, or say a wrong code, keeps coming
// into a peer table the size of the real one; a real machine still gets in,
// and the peers waiting stay bounded. From the machine's own address (a
// shared router, loopback) the crowd says no wrong codes: those bar the
// address, as they must.
TEST(NetSessions, ACrowdOfUnadmittedPeersNeverKeepsAMachineOut) {
    struct Case {
        const char* what;
        uint32_t crowdAddresses;  // 0: the machine's own
        // Over the 180 ticks of a case, 3 a tick make 540 peers, 4 make 720 and 1 makes 180.
        int32_t perTick;
        bool wrongCodes;
    };
    const uint32_t machineAddress = 0x0A000002;
    const Case cases[] = {
        {"silent, from 40 addresses", 40, 3, false},
        {"silent or with wrong codes, from 40 addresses", 40, 4, true},
        {"silent, from the machine's own address", 0, 1, false},
    };
    for (const Case& c : cases) {
        Network n;
        n.net.limitPeers(NetLink::kPeerLimit);
        std::vector<platform::Transport*> crowd;
        uint32_t sent = 0;
        int32_t mostWaiting = 0;
        // Lets new peers in on each tick while the earlier ones stay. It works on the shared crowd
        // and sent, so the second call goes on where the first ended.
        auto crowdComes = [&](int ticks) {
            for (int tick = 0; tick < ticks; ++tick) {
                for (int32_t k = 0; k < c.perTick; ++k, ++sent)
                    crowd.push_back(n.net.join(c.crowdAddresses == 0 ? machineAddress
                                                                     : 0x0B000000 + sent % c.crowdAddresses));
                n.tick();
                for (size_t i = 0; i < crowd.size(); ++i) {
                    platform::Transport* peer = crowd[i];
                    platform::NetEvent event;
                    while (peer->next(peer->self, event, 0)) {
                        // Peers with an even index answer their connection with a wrong code; the
                        // others stay silent. Addresses go round by 40, also even, so the wrong
                        // codes come from 20 of the addresses and silence from the other 20.
                        if (event.kind != platform::NetEvent::Kind::connected || !c.wrongCodes || i % 2 != 0) continue;
                        std::vector<uint8_t> hello;
                        net::writeHello(hello, {kCode + 1, i});
                        peer->send(peer->self, 0, net::kReliableChannel, hello.data(), hello.size());
                    }
                }
                // Taken after every tick, since the highest count must keep to the limit and not
                // just the last one.
                mostWaiting = std::max(mostWaiting, n.host.waiting());
            }
        };
        // The crowd has 120 ticks to build up before the machine comes, and keeps coming for 60
        // more while the machine says hello.
        crowdComes(120);
        Joined& machine = n.join(kCode, 5, machineAddress);
        crowdComes(60);
        EXPECT_EQ(ofKind(machine.got, handoff::kWelcome).size(), 1u) << c.what;
        EXPECT_EQ(n.host.joinedCount.load(), 1) << c.what;
        EXPECT_LE(mostWaiting, HostSession::kWaitingLimit) << c.what;
        // Makes sure the case does what it is for: more peers came than the table has room for.
        EXPECT_GT(sent, static_cast<uint32_t>(NetLink::kPeerLimit)) << c.what;
    }
}
