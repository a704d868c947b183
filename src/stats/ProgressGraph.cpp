#include "stats/ProgressGraph.h"

#include "core/LogManager.h"
#include "store/XmlPersistenceInterface.h"
#include "ui/Palette.h"

#include <optional>

ProgressGraph::ProgressGraph (std::vector<Utils::SessionData> sessionList, XmlPersistenceInterface* store, juce::int64 today)
    : todayMidnight (today)
{
    auto& log = LogManager::getInstance();
    log.log ("ProgressGraph constructor");
    sessions = std::move (sessionList);
    persistence = store != nullptr ? store : &XmlPersistenceInterface::getInstance();
    log.log ("ProgressGraph constructor done");

    messageLabel.setFont (juce::Font (juce::FontOptions (16.0f)));
    messageLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    messageLabel.setJustificationType (juce::Justification::centred);
}

void ProgressGraph::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (buildPath (w, h))
    {
        messageLabel.setVisible (false);
    }
    else
    {
        graphPath.clear();
        messageLabel.setVisible (true);
        addAndMakeVisible (messageLabel);
    }

    messageLabel.setBounds (0, 0, w, h);
}

bool ProgressGraph::buildPath (int w, int h)
{
    // Sessions whose day cannot be read, or lies after today, have no place on the calendar:
    // they are left out of the points and out of the total the points are scaled by.
    struct Plotted { juce::int64 day; juce::int64 seconds; };
    std::vector<Plotted> plotted;
    plotted.reserve (sessions.size());
    juce::int64 leftOutSeconds = 0;

    for (const auto& s : sessions)
    {
        if (const auto day = SessionDays::readDay (s.datePlayed, todayMidnight))
            plotted.push_back ({ *day, s.timePlayedSeconds });
        else
            leftOutSeconds += s.timePlayedSeconds;
    }

    if (plotted.size() <= 2)
        return false;

    auto& log = LogManager::getInstance();
    log.log ("ProgressGraph drawGraph");

    // The total is read from the file again, so the last point shows the grand total.
    juce::int64 total = -1;
    if (persistence->getSessionsFile().existsAsFile())
    {
        total = 0;
        for (const auto& s : persistence->getSessions())
            total += s.timePlayedSeconds;
        total -= leftOutSeconds;
    }

    const auto first = plotted.front().day;
    const auto span = todayMidnight - first;

    // No practice time at all, or a history that starts today: nothing to scale by.
    if (total <= 0 || span <= 0)
    {
        log.log ("ProgressGraph drawGraph done");
        return false;
    }

    const auto width = static_cast<double> (w);
    const auto height = static_cast<double> (h);

    graphPath.clear();
    graphPath.startNewSubPath (0.0f, static_cast<float> (h));

    juce::int64 cumulative = 0;
    auto previous = first;

    for (size_t i = 0; i < plotted.size(); ++i)
    {
        cumulative += plotted[i].seconds;
        const bool last = (i + 1 == plotted.size());

        if (! last && plotted[i].day <= previous)
            continue;

        const auto x = 20.0 + static_cast<double> (previous - first) / static_cast<double> (span) * (width - 20.0);
        // Kept inside the graph even if the file changed since the list was read.
        const auto y = juce::jlimit (0.0, height, height - static_cast<double> (cumulative) / static_cast<double> (total) * height);
        graphPath.lineTo (static_cast<float> (x), static_cast<float> (y));
        previous = plotted[i].day;
    }

    graphPath.lineTo (static_cast<float> (w), static_cast<float> (h));
    log.log ("ProgressGraph drawGraph done");
    return true;
}

void ProgressGraph::paint (juce::Graphics& g)
{
    if (graphPath.isEmpty())
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::green), 0.0f, 0.0f,
                                             juce::Colour (Gui::Palette::paleCyan), 0.0f, static_cast<float> (getHeight()), false));
    g.fillPath (graphPath);
}
