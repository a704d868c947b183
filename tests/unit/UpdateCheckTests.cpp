/*
 * Tests the update check at three levels: VersionReply's version comparison and reply parsing,
 * CheckForUpdateManager's service-address rules and URL building, and the manager's behaviour
 * against a real local HTTP server. LocalHttpServer runs a listening thread that answers each
 * connection with one fixed reply, optionally delayed, and records the first request line it
 * receives; refusingAddress gives a port with no listener. The server tests start a check, pump
 * the message loop until the manager stops checking, and then compare the finished callback, the
 * notice and the request line. The editor tests set the service address preference through
 * ScopedServiceAddress before building the editor, so the game's own manager queries the local
 * server.
 */
#include "ComponentTestHelpers.h"

#include "game/Game.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"
#include "update/CheckForUpdateManager.h"
#include "update/VersionReply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace
{
using ComponentTest::pumpMessages;
using ComponentTest::pumpUntil;

/** A one-reply-per-connection HTTP server on 127.0.0.1, on a port of its own. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        juce::String status = "200 OK";
        std::string body; // bytes, not necessarily text
        // Milliseconds the server waits after reading the request and before answering; notify()
        // from the destructor ends the wait early.
        int delayMs = 0;
    };

    // Port 0 lets the system pick a free port, so parallel servers never collide; if binding fails
    // the thread is never started and no connection is answered.
    explicit LocalHttpServer (Reply replyToSend)
        : juce::Thread ("Local HTTP server"), reply (std::move (replyToSend))
    {
        // A client that hangs up mid-reply (as the game does past its size limit) must not kill the tests.
        std::signal (SIGPIPE, SIG_IGN);
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    // Order matters: the exit flag is set first, notify() wakes a delayed serve(), and closing the
    // listener unblocks waitForNextConnection(); only then does stopThread wait. Without notify(),
    // a 3000 ms delay would hold this destructor for the whole delay.
    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        notify();
        listener.close();
        stopThread (5000);
    }

    juce::String address() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }
    // Counted on the server thread and read on the test thread, hence atomic; the count rises even
    // when the write loop gave up early.
    int repliesSent() const { return replies.load(); }

    // Copied under the lock because serve() fills it on the server thread.
    juce::String requestLine() const
    {
        const juce::ScopedLock sl (lock);
        return firstRequestLine;
    }

private:
    // Connections are served one at a time, each fully before the next is accepted; a null
    // connection means the listener was closed, which ends the thread.
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            // A connection accepted while the destructor runs is dropped unanswered.
            if (client == nullptr || threadShouldExit())
                return;
            serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::MemoryOutputStream request;
        char c = 0;
        // Reads one byte at a time up to the blank line that ends the headers, so no byte past
        // them is consumed; it also stops if nothing arrives within 2 s or a read fails, and the
        // headers are answered whatever they hold.
        while (! request.toString().endsWith ("\r\n\r\n") && client.waitUntilReady (true, 2000) == 1 && client.read (&c, 1, false) == 1)
            request.writeByte (c);
        {
            const juce::ScopedLock sl (lock);
            // Only the first connection's request line is kept for the life of the server.
            if (firstRequestLine.isEmpty())
                firstRequestLine = request.toString().upToFirstOccurrenceOf ("\r\n", false, false);
        }

        // Thread::wait rather than sleep, so the destructor's notify() ends the delay at once.
        if (reply.delayMs > 0)
            wait (reply.delayMs);
        if (threadShouldExit())
            return;

        const auto& body = reply.body;
        // Content-Length is the body's byte count, not its character count, so binary bodies such
        // as a cut UTF-8 character are framed exactly; Connection: close tells the client the
        // reply ends with the socket.
        const auto head = ("HTTP/1.1 " + reply.status + "\r\nContent-Type: application/json\r\nContent-Length: "
                           + juce::String (static_cast<juce::int64> (body.size())) + "\r\nConnection: close\r\n\r\n").toStdString();
        const auto text = head + body;
        // Partial writes resume from the byte after the last one sent; a write that fails, as when
        // the client has hung up, ends the loop without retrying.
        for (size_t sent = 0; sent < text.size();)
        {
            const auto n = client.write (text.data() + sent, static_cast<int> (text.size() - sent));
            if (n <= 0)
                break;
            sent += static_cast<size_t> (n);
        }
        ++replies;
    }

    const Reply reply;
    juce::StreamingSocket listener;
    std::atomic<int> replies { 0 };
    juce::CriticalSection lock;
    juce::String firstRequestLine;
};

/** An address on 127.0.0.1 where nothing listens. */
juce::String refusingAddress()
{
    // Binds a free port and closes it at once, so a connection to it is refused as long as nothing
    // else takes the port in between.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (port);
}

/** Sets the service address preference for the screens built while it lives. */
struct ScopedServiceAddress
{
    explicit ScopedServiceAddress (const juce::String& address)
    {
        // The tutorial skip is also set so the editor tests reach the game screen; the destructor
        // removes only the service address and leaves that flag set.
        ComponentTest::preferences().setValue (CheckForUpdateManager::serviceAddressKey, address);
        ComponentTest::preferences().setValue ("tutorialskip", true);
    }
    ~ScopedServiceAddress() { ComponentTest::preferences().removeValue (CheckForUpdateManager::serviceAddressKey); }
};

// For example newerReply ("1.3") gives {"new_version":"1.3"}.
std::string newerReply (const char* version) { return std::string (R"({"new_version":")") + version + "\"}"; }

/** Hides its depth from a guard that knows only "…" strings: the parser also reads '…' ones. */
std::string quotedDepthReply() { return "['\"', " + std::string (60000, '['); }

/** A newer version, then the first byte of a four-byte character and nothing after it. */
std::string cutCharacterReply() { return newerReply ("1.3") + "\xf0"; }
} // namespace

// The local version is always 1.2.2. Components compare as numbers, so "1.2.10" is newer even
// though "10" sorts before "2" as text; "01.2.2" reads as 1.2.2 and is not newer, while "1.02.3"
// is.
TEST (UpdateCheck, VersionComparison)
{
    struct Case { const char* remote; bool newer; };
    const Case cases[] = {
        { "1.2.2", false },
        { "1.2.3", true },
        { "1.3", true },
        { "2", true },
        { "1.2.10", true },   // components compare as numbers, not as text
        { "1.2", false },     // the missing component counts as 0
        { "1.2.2.1", true },
        { "3beta", true },    // leading digits
        { "", false },
        { "abc", false },
        { "99999999999999999999", true }, // more digits than any integer type holds
        { "1.02.3", true },
        { "01.2.2", false },
        { "1.2.2.0.0.0.0.1", true },      // eight components
        { "1.2.2.0.0.0.0.0.1", false },   // nine: refused
    };
    for (const auto& c : cases)
        EXPECT_EQ (VersionReply::isNewerVersion ("1.2.2", c.remote), c.newer) << '"' << c.remote << '"';

    // "2." plus 62 zeros is 64 characters and is accepted; one more zero makes 65 and is refused.
    const auto longest = juce::String ("2.") + juce::String::repeatedString ("0", 62);
    EXPECT_TRUE (VersionReply::isNewerVersion ("1.2.2", longest));
    EXPECT_FALSE (VersionReply::isNewerVersion ("1.2.2", longest + "0")); // 65 characters
}

// Only a string or number value under "new_version" in a top-level object is returned; every other
// shape, and any reply refused for size, depth, digit runs, exponent length, an embedded NUL or
// invalid UTF-8, gives an empty string.
TEST (UpdateCheck, OnlyAWellFormedNewVersionIsRead)
{
    struct Case { std::string reply; std::string version; };
    const Case cases[] = {
        { R"({"new_version":"1.3.0","other":[1,2]})", "1.3.0" },
        { R"({"new_version":2})", "2" },
        { R"({"new_version":1.5})", "1.5" },
        { R"({"name":"x"})", "" },
        { R"({"new_version":true})", "" },
        { R"({"new_version":["9"]})", "" },
        { R"({"new_version":{"v":"9"}})", "" },
        { R"(["1.3"])", "" },
        { "not json", "" },
        { "", "" },
        { std::string (100000, '['), "" }, // refused before parsing: no stack overflow
        { quotedDepthReply(), "" },
        { R"({"new_version":"1.3","notes":")" + std::string (300, '[') + R"("})", "" }, // brackets count even quoted
        { "{\"new_version\":\"9\",\"pad\":\"" + std::string (70000, 'x') + "\"}", "" },
        { cutCharacterReply(), "" },
        { R"({"new_version":33333333333333333333})", "" }, // would overflow the parser's 64-bit number
        { R"({"new_version":"1.3","build":"1234567890123456789"})", "" }, // digit runs count even quoted
        { R"({"new_version":123456789012345678})", "123456789012345678" },
        { R"({"new_version":"1.3","x":1e0000000000033})", "" },   // would overflow the parser's exponent
        { R"({"new_version":"1.3","x":2.5E-123456789})", "" },
        { R"({"new_version":"1.3","x":2.5E+10})", "1.3" },        // a short exponent is read
        // The parser reads the character after a minus sign as a digit, whatever it is: its code
        // and the digits after it would overflow the parser's 64-bit number.
        { R"({"new_version":"1.3","x":-i12345678901})", "1.3" },
        { R"({"new_version":"1.3","x":-i12345678901234567})", "" },
        { "{\"new_version\":\"1.3\",\"x\":- \xf4\x8f\xbf\xbf" "1234567890123}", "" },
        { R"({"new_version":"1.3","x":-123456789012345678})", "1.3" },
        { std::string (R"({"new_version":"1.3"})") + '\0' + "x", "" },
        { "{\"new_version\":\"1.3\xc3\xa9\"}", "1.3\xc3\xa9" }, // well-formed UTF-8 is read
        { "{\"new_version\":\"1.3\xd9\xd9\"}", "" },           // a lead byte after a lead byte
        { "{\"new_version\":\"1.3\xe0\x96\xac\"}", "" },      // an overlong form
    };
    // The expected text is decoded as UTF-8 to match the accented case, and the failure message
    // shows only the first 60 bytes of the reply.
    for (const auto& c : cases)
        EXPECT_EQ (VersionReply::newVersion (c.reply), juce::String::fromUTF8 (c.version.c_str())) << c.reply.substr (0, 60);
}

TEST (UpdateCheck, ServiceAddresses)
{
    struct Case { const char* address; bool usable; };
    const Case cases[] = {
        { "https://updates.example.com", true },
        { "HTTPS://updates.example.com:8443/api/", true },
        { "http://127.0.0.1:8080", true },
        { "https://127.0.0.1", true },
        { "", false },
        { "http://updates.example.com", false },
        { "http://127.0.0.2:8080", false },
        { "ftp://updates.example.com", false },
        { "https://", false },
        { "https:///path", false },
        { "https://user@updates.example.com", false },
        { "https://updates.example.com/?a=b", false },
        { "https://updates.example.com/#x", false },
        { "https://updates.example.com:99999", false },
        { "https://updates.example.com/a b", false },
        { "javascript:alert(1)", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CheckForUpdateManager::isUsableServiceAddress (c.address), c.usable) << c.address;

    // The trailing slash of the base is dropped before the query or the download path is added.
    EXPECT_EQ (CheckForUpdateManager::versionQueryUrl ("https://updates.example.com/").toString (true),
               "https://updates.example.com?edd_action=get_version&item_id=10");
    EXPECT_EQ (CheckForUpdateManager::downloadPageUrl ("https://updates.example.com/").toString (true),
               "https://updates.example.com/latest-download");

    // The preference overrides the build's address; set but empty, it turns the check off.
    juce::PropertySet preferences;
    // Surrounding spaces in the preference are trimmed off.
    preferences.setValue (CheckForUpdateManager::serviceAddressKey, " https://mirror.example.org ");
    EXPECT_EQ (CheckForUpdateManager::serviceAddress (&preferences), "https://mirror.example.org");
    preferences.setValue (CheckForUpdateManager::serviceAddressKey, "");
    EXPECT_EQ (CheckForUpdateManager::serviceAddress (&preferences), "");
}

// Each case gets a fresh server and manager, so every request line read is that case's first. The
// last case delays 3000 ms against a 500 ms timeout and must end as "not newer".
TEST (UpdateCheck, RepliesFromALocalService)
{
    const auto huge = "{\"new_version\":\"9.9\",\"pad\":\"" + std::string (200000, 'x') + "\"}";
    struct Case { const char* what; LocalHttpServer::Reply reply; int timeoutMs; bool newer; };
    const Case cases[] = {
        { "newer",              { "200 OK", newerReply ("1.2.3"), 0 },     4000, true },
        { "equal",              { "200 OK", newerReply ("1.2.2"), 0 },     4000, false },
        { "not JSON",           { "200 OK", "<html>maintenance</html>", 0 }, 4000, false },
        { "a JSON array",       { "200 OK", R"(["2.0"])", 0 },             4000, false },
        { "huge",               { "200 OK", huge, 0 },                     4000, false },
        { "depth hidden by quoting", { "200 OK", quotedDepthReply(), 0 },  4000, false },
        { "cut inside a character", { "200 OK", cutCharacterReply(), 0 },  4000, false },
        { "an error status",    { "500 Internal Server Error", newerReply ("2.0"), 0 }, 4000, false },
        { "slow, in time",      { "200 OK", newerReply ("1.3"), 700 },     4000, true },
        { "slower than allowed", { "200 OK", newerReply ("1.3"), 3000 },   500, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LocalHttpServer server (c.reply);
        CheckForUpdateManager manager;
        manager.setBounds (0, 0, 330, 30);
        int finished = 0;
        bool reported = false;
        // Counting calls rather than setting a flag lets the test require exactly one callback per
        // check.
        manager.onCheckFinished = [&] (bool newer) { ++finished; reported = newer; };

        // checkForUpdate returns at once with the request under way, so isChecking is true before
        // any reply.
        ASSERT_TRUE (manager.checkForUpdate (server.address(), c.timeoutMs));
        EXPECT_TRUE (manager.isChecking());
        EXPECT_FALSE (manager.isNoticeShown());
        // The wait allows the case's own timeout plus 2000 ms of margin.
        ASSERT_TRUE (pumpUntil ([&] { return ! manager.isChecking(); }, c.timeoutMs + 2000));
        // Pumping on after checking ends gives a second, duplicate callback time to arrive, so
        // finished == 1 catches it.
        pumpMessages (50);

        EXPECT_EQ (finished, 1);
        EXPECT_EQ (reported, c.newer);
        EXPECT_EQ (manager.isNoticeShown(), c.newer);
        // The base address has no path, so the query is sent on "/".
        EXPECT_EQ (server.requestLine(), "GET /?edd_action=get_version&item_id=10 HTTP/1.1");
    }
}

// An empty address starts nothing and returns false; a refused connection still ends the check
// with a callback but shows no notice.
TEST (UpdateCheck, NoServiceMeansNoRequestAndARefusedOneShowsNothing)
{
    CheckForUpdateManager manager;
    EXPECT_FALSE (manager.checkForUpdate (""));
    EXPECT_FALSE (manager.isChecking());
    EXPECT_FALSE (manager.isNoticeShown());

    bool finished = false;
    manager.onCheckFinished = [&] (bool) { finished = true; };
    ASSERT_TRUE (manager.checkForUpdate (refusingAddress()));
    ASSERT_TRUE (pumpUntil ([&] { return finished; }, 6000));
    EXPECT_FALSE (manager.isNoticeShown());
}

// The server holds its answer for 1500 ms, so an editor built in under that time proves the check
// does not block construction.
TEST (UpdateCheck, ASlowReplyNeverHoldsUpTheEditor)
{
    BandwrightAudioProcessor processor;
    LocalHttpServer server ({ "200 OK", newerReply ("1.3"), 1500 });
    ScopedServiceAddress address (server.address());

    const auto before = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto buildMs = juce::Time::getMillisecondCounterHiRes() - before;
    auto& game = dynamic_cast<BandwrightAudioProcessorEditor&> (*editor).getGame();
    auto& notice = game.updateManager;

    // Built before the reply: asking, nothing shown yet, in place on the screen.
    EXPECT_EQ (server.repliesSent(), 0);
    EXPECT_LT (buildMs, 1500.0);
    EXPECT_TRUE (notice.isChecking());
    EXPECT_FALSE (notice.isNoticeShown());
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getBounds(), juce::Rectangle<int> (368, 682, 330, 30));
    // A lower child index puts the notice behind the version label in the game's z-order.
    EXPECT_LT (game.getIndexOfChildComponent (&notice), game.getIndexOfChildComponent (&game.versionLabel));

    // The notice appears when the answer arrives.
    ASSERT_TRUE (pumpUntil ([&] { return notice.isNoticeShown(); }, 5000));
    // The link opens the service address plus /latest-download, here the local server's.
    EXPECT_EQ (notice.noticeLabel.getText(), " New version of Bandwright available, download:");
    EXPECT_EQ (notice.noticeLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (notice.link->getButtonText(), "Here");
    EXPECT_EQ (notice.link->getURL().toString (true), server.address() + "/latest-download");
    EXPECT_EQ (notice.link->getBounds(), juce::Rectangle<int> (270, 0, 60, 30));
    EXPECT_EQ (notice.panel.getBounds(), juce::Rectangle<int> (0, 0, 330, 30));
    EXPECT_EQ (notice.noticeLabel.getBounds(), juce::Rectangle<int> (0, 0, 330, 30));
    // The label spans the link, but the link takes the click.
    EXPECT_EQ (game.getComponentAt (notice.getPosition() + notice.link->getBounds().getCentre()), notice.link.get());

    ComponentTest::render (game, "update-notice");
}

// Two cases: an editor destroyed while its request is still waiting on a 3000 ms reply, and a
// manager destroyed after its answer was posted but before it was delivered.
TEST (UpdateCheck, AnEditorClosedBeforeTheReplyIsSafe)
{
    BandwrightAudioProcessor processor;
    {
        LocalHttpServer server ({ "200 OK", newerReply ("1.3"), 3000 });
        ScopedServiceAddress address (server.address());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // Pumping lets the editor start its check before it is inspected.
        pumpMessages (200);
        ASSERT_TRUE (dynamic_cast<BandwrightAudioProcessorEditor&> (*editor).getGame().updateManager.isChecking());

        // Closing cancels the request instead of waiting for the reply.
        const auto before = juce::Time::getMillisecondCounterHiRes();
        // Reset must come back in under 1500 ms although the server has not yet answered.
        editor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1500.0);
        pumpMessages (100);
    }

    // A reply that has already been posted when the screen closes is dropped.
    LocalHttpServer server ({ "200 OK", newerReply ("1.3"), 0 });
    auto manager = std::make_unique<CheckForUpdateManager>();
    bool called = false;
    manager->onCheckFinished = [&called] (bool) { called = true; };
    ASSERT_TRUE (manager->checkForUpdate (server.address()));
    // Polls for up to 300 × 10 ms = 3 s until the server has written its reply.
    for (int i = 0; i < 300 && server.repliesSent() == 0; ++i)
        juce::Thread::sleep (10);
    ASSERT_EQ (server.repliesSent(), 1);
    // No messages are pumped during this sleep, so the answer can be posted but not delivered;
    // after the manager is destroyed, pumping must not reach the callback.
    juce::Thread::sleep (300); // time for the answer to be posted, undelivered
    manager.reset();
    pumpMessages (200);
    EXPECT_FALSE (called);
}
