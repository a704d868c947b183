/*
 * Asks a version service whether a newer release exists and, if so, shows a notice with a link to
 * the download page. checkForUpdate validates the address, starts a Query thread that fetches and
 * judges the reply, and arms a timer with the same timeout. Whichever comes first, the posted
 * answer or the timer, leads to finishCheck, which shows or hides the notice and calls
 * onCheckFinished. Each check is numbered by queriesStarted. Answers with an older number, or
 * answers arriving once `checking` is false, are dropped. The thread reaches the component only by
 * posting to the message thread through a SafePointer.
 */
#include "update/CheckForUpdateManager.h"

#include "ui/Palette.h"
#include "update/VersionReply.h"

#include <string>

#ifndef BANDWRIGHT_UPDATE_SERVICE
 #define BANDWRIGHT_UPDATE_SERVICE ""
#endif

namespace
{
// Width of the link at the notice's right end. The label's right border leaves this much plus 2 px
// free of text.
constexpr int linkWidth = 60;

// The host may contain only these characters. The path additionally allows '/', '_' and '~', so
// '%', '?', '#' and '@' never pass.
constexpr const char* hostCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
constexpr const char* pathCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-/_~";

// Strips every trailing slash, so "a/b//" becomes "a/b" and the appended suffixes never produce a
// double slash.
juce::String withoutTrailingSlashes (juce::String address)
{
    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);
    return address;
}
} // namespace

//==============================================================================
/** One request on its own thread; cancel() aborts a connection or a read in progress. */
class CheckForUpdateManager::Query : public juce::Thread
{
public:
    Query (juce::URL queryUrl, int connectionTimeoutMs, std::function<void (bool)> deliverResult)
        : juce::Thread ("Bandwright version query"),
          url (std::move (queryUrl)),
          timeoutMs (connectionTimeoutMs),
          deliver (std::move (deliverResult))
    {
    }

    // stopThread signals exit and waits up to 10 seconds for run() to return. An earlier cancel()
    // lets it return sooner.
    ~Query() override { stopThread (10000); }

    void run() override
    {
        const auto reply = fetchReply();
        const auto newer = VersionReply::isNewerVersion (JucePlugin_VersionString, VersionReply::newVersion (reply));
        // deliver runs on this worker thread, and it is skipped once exit has been signalled, so a
        // cancelled query reports nothing.
        if (! threadShouldExit())
            deliver (newer);
    }

    /** Never waits for the thread. */
    void cancel()
    {
        // The flag is set before the lock is taken. fetchReply therefore either sees the flag
        // before publishing its stream, or has already published the stream, which is then
        // cancelled here.
        signalThreadShouldExit();
        const juce::ScopedLock sl (streamLock);
        if (stream != nullptr)
            stream->cancel();
    }

private:
    /** The reply's bytes as received: they are checked as text before anything reads them as text. */
    std::string fetchReply()
    {
        juce::WebInputStream web (url, false);
        // Redirects are refused, so the reply can only come from the validated address.
        web.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);
        {
            const juce::ScopedLock sl (streamLock);
            if (threadShouldExit())
                return {};
            // `stream` points at a local object. It is cleared under the lock before fetchReply
            // returns, so cancel() never reaches a destroyed stream.
            stream = &web;
        }

        auto reply = readLimited (web);

        const juce::ScopedLock sl (streamLock);
        stream = nullptr;
        return reply;
    }

    std::string readLimited (juce::WebInputStream& web)
    {
        // A failed connection or any status other than 200 gives an empty reply.
        if (! web.connect (nullptr) || web.getStatusCode() != 200)
            return {};

        std::string data;
        char buffer[2048];
        while (! threadShouldExit())
        {
            const auto n = web.read (buffer, static_cast<int> (sizeof (buffer)));
            if (n <= 0)
                break;
            data.append (buffer, static_cast<size_t> (n));
            // A reply past maxReplyBytes is discarded entirely. It can exceed the limit by at most
            // one 2048-byte buffer before this check catches it.
            if (data.size() > static_cast<size_t> (VersionReply::maxReplyBytes))
                return {};
        }

        // A read cut short by exit or by a stream error yields nothing rather than partial data.
        if (threadShouldExit() || web.isError())
            return {};
        return data;
    }

    const juce::URL url;
    const int timeoutMs;
    const std::function<void (bool)> deliver;
    juce::CriticalSection streamLock;
    // Guarded by streamLock, and non-null only while readLimited may be using the stream.
    juce::WebInputStream* stream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Query)
};

//==============================================================================
CheckForUpdateManager::CheckForUpdateManager()
{
    noticeLabel.setFont (juce::Font (juce::FontOptions (14.0f, juce::Font::plain)));
    noticeLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    // The label spans the link: its text stops short of the link (squeezed if need be), and
    // the link takes the clicks.
    noticeLabel.setBorderSize (juce::BorderSize<int> (1, 5, 1, linkWidth + 2));
    noticeLabel.setInterceptsMouseClicks (false, false);

    // The link's target is set for each check from the service address.
    link = std::make_unique<juce::HyperlinkButton> ("Here", juce::URL());
    link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (Gui::Palette::accentYellow));

    addAndMakeVisible (panel);
    addAndMakeVisible (*link);
    addAndMakeVisible (noticeLabel);

    // Nothing is known until the service answers; the empty component takes no clicks.
    showNotice (false);
    // The second argument lets children still take clicks, so the link works while shown, though
    // the component itself never does.
    setInterceptsMouseClicks (false, true);
}

CheckForUpdateManager::~CheckForUpdateManager()
{
    stopTimer();
    // The timer stops first so it cannot fire mid-teardown. Resetting the query then waits for its
    // thread.
    stopQuery();
}

void CheckForUpdateManager::paint (juce::Graphics&)
{
}

void CheckForUpdateManager::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The link sits at the top right. The label's 30 px row covers it too and keeps its text clear
    // through the right border.
    link->setBounds (w - linkWidth, 0, linkWidth, 30);
    panel.setBounds (0, 0, w, h);
    noticeLabel.setBounds (0, 0, w, 30);
}

//==============================================================================
bool CheckForUpdateManager::checkForUpdate (const juce::String& address, int timeoutMs)
{
    stopTimer();
    stopQuery();
    checking = false;
    // Any earlier check is abandoned and its notice hidden first, so a rejected address returns
    // false with nothing shown.
    showNotice (false);

    if (! isUsableServiceAddress (address))
        return false;

    link->setURL (downloadPageUrl (address));

    // This number travels with the answer, so queryAnswered can recognise an answer from a
    // replaced query.
    const auto number = ++queriesStarted;
    juce::Component::SafePointer<CheckForUpdateManager> self (this);
    query = std::make_unique<Query> (versionQueryUrl (address), timeoutMs, [self, number] (bool newer)
    {
        // A screen closed meanwhile is simply gone: the answer is dropped.
        juce::MessageManager::callAsync ([self, number, newer]
        {
            if (auto* manager = self.getComponent())
                manager->queryAnswered (number, newer);
        });
    });

    checking = true;
    query->startThread();
    // At least 1 ms, so a zero timeout still ends the check through timerCallback.
    startTimer (juce::jmax (1, timeoutMs));
    return true;
}

// Stops waiting without destroying the thread or touching the notice. Clearing `checking` makes
// any answer already posted be ignored.
void CheckForUpdateManager::cancelCheck()
{
    stopTimer();
    checking = false;
    if (query != nullptr)
        query->cancel();
}

bool CheckForUpdateManager::isNoticeShown() const
{
    // Visible only when all three parts are, and showNotice always sets them together.
    return noticeLabel.isVisible() && panel.isVisible() && link->isVisible();
}

void CheckForUpdateManager::timerCallback()
{
    // Out of time: give up on this reply (the thread winds down on its own) and show nothing.
    cancelCheck();
    // Hides the notice and still tells onCheckFinished that the check ended without a newer
    // version.
    finishCheck (false);
}

void CheckForUpdateManager::queryAnswered (int queryNumber, bool newer)
{
    // The number rejects answers from replaced queries, and `checking` rejects answers arriving
    // after a timeout or cancelCheck.
    if (queryNumber == queriesStarted && checking)
        finishCheck (newer);
}

void CheckForUpdateManager::finishCheck (bool newer)
{
    stopTimer();
    checking = false;
    showNotice (newer);
    if (onCheckFinished != nullptr)
        onCheckFinished (newer);
}

void CheckForUpdateManager::showNotice (bool shouldShow)
{
    noticeLabel.setVisible (shouldShow);
    panel.setVisible (shouldShow);
    link->setVisible (shouldShow);
}

void CheckForUpdateManager::stopQuery()
{
    if (query == nullptr)
        return;
    // A cancelled request returns within the network library's poll interval (under a second).
    query->cancel();
    // The reset destroys the Query, whose destructor waits for its thread.
    query.reset();
}

//==============================================================================
juce::String CheckForUpdateManager::serviceAddress (const juce::PropertySet* preferences)
{
    // When the key exists, the stored address, trimmed, is used. Only otherwise does the
    // compile-time address apply.
    if (preferences != nullptr && preferences->containsKey (serviceAddressKey))
        return preferences->getValue (serviceAddressKey).trim();
    return BANDWRIGHT_UPDATE_SERVICE;
}

bool CheckForUpdateManager::isUsableServiceAddress (const juce::String& address)
{
    if (address.length() > 512)
        return false;

    const auto lower = address.toLowerCase();
    // The scheme is matched case-insensitively. Plain http is accepted below only when the host is
    // exactly 127.0.0.1.
    const auto isHttps = lower.startsWith ("https://");
    if (! isHttps && ! lower.startsWith ("http://"))
        return false;

    const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    // The host ends at the first ':' or '/', so "abc:8443/v1" gives host "abc" and tail
    // ":8443/v1".
    const auto hostEnd = rest.indexOfAnyOf (":/");
    const auto host = hostEnd < 0 ? rest : rest.substring (0, hostEnd);
    if (host.isEmpty() || ! host.containsOnly (hostCharacters))
        return false;
    if (! isHttps && host != "127.0.0.1")
        return false;

    auto tail = hostEnd < 0 ? juce::String() : rest.substring (hostEnd);
    if (tail.startsWithChar (':'))
    {
        const auto port = tail.substring (1).upToFirstOccurrenceOf ("/", false, false);
        // The port must be 1 to 5 digits and at most 65535. ":8443/v1" leaves port "8443" and tail
        // "/v1".
        if (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789") || port.getIntValue() > 65535)
            return false;
        tail = tail.substring (1 + port.length());
    }

    // The remaining path may contain only pathCharacters, so query strings, fragments and percent
    // escapes are rejected.
    return tail.containsOnly (pathCharacters);
}

juce::URL CheckForUpdateManager::versionQueryUrl (const juce::String& address)
{
    // The version query's parameters and itemNumber are appended directly to the address with its
    // trailing slashes removed.
    return juce::URL (withoutTrailingSlashes (address) + "?edd_action=get_version&item_id=" + juce::String (itemNumber));
}

juce::URL CheckForUpdateManager::downloadPageUrl (const juce::String& address)
{
    return juce::URL (withoutTrailingSlashes (address) + "/latest-download");
}
