#pragma once

#include "ui/GradientRect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The one-line notice along the game screen's lower edge that a newer version exists, with a
    "Here" link to the download page.

    The version service is asked in the background and never holds up the window: the reply
    is applied on the message thread if this component still exists, a check that takes longer
    than its time-out shows nothing, and destroying the component cancels the request. The
    reply is untrusted (see VersionReply): only a bounded, well-formed "new_version" can show the notice, and the
    notice never shows text from the reply.
*/
class CheckForUpdateManager : public juce::Component, private juce::Timer
{
public:
    CheckForUpdateManager();
    ~CheckForUpdateManager() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Asks the service at this base address for the latest version, in the background, and
        shows the notice if it is newer than ours. Hides the notice meanwhile. Returns false,
        making no request, when the address is empty or not usable (see isUsableServiceAddress). */
    bool checkForUpdate (const juce::String& serviceAddress, int timeoutMs = defaultTimeoutMs);

    /** Stops waiting for a reply; nothing is shown for it. */
    void cancelCheck();

    bool isChecking() const noexcept { return checking; }
    bool isNoticeShown() const;

    /** Called on the message thread when a check ends: answered, failed or timed out (not when cancelled). */
    std::function<void (bool newerVersionFound)> onCheckFinished;

    /** The preference "updateservice" when it is set (empty turns the check off), otherwise the build's default. */
    static juce::String serviceAddress (const juce::PropertySet* preferences);

    /** https with a host, or http(s) to 127.0.0.1 (a local test service); no query, fragment or credentials. */
    static bool isUsableServiceAddress (const juce::String& address);
    static juce::URL versionQueryUrl (const juce::String& address);
    static juce::URL downloadPageUrl (const juce::String& address);

    static constexpr int defaultTimeoutMs = 4000;
    static constexpr int itemNumber = 10;
    static constexpr const char* serviceAddressKey = "updateservice";

    juce::Label noticeLabel { {}, " New version of Bandwright available, download:" };
    GradientRect panel;
    std::unique_ptr<juce::HyperlinkButton> link;

private:
    class Query;

    void timerCallback() override;
    void queryAnswered (int queryNumber, bool newer);
    void finishCheck (bool newer);
    void showNotice (bool shouldShow);
    void stopQuery();

    std::unique_ptr<Query> query;
    int queriesStarted = 0;
    bool checking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckForUpdateManager)
};
