/*
 * Builds the statistics page from one store. The public constructor turns a null store into the
 * shared instance, reads every question once through `QuestionsReader`, and delegates to the
 * second constructor. That constructor hands the one question list to the accuracy graph and the
 * threshold row, and the store's sessions to the progress graph and the streak view. It rewires
 * the graph's buttons so the threshold row follows the shown set, and fills the three minute
 * labels from the stored total and the lessons time.
 */
#include "stats/StatsPage.h"

#include "BinaryData.h"
#include "core/LogManager.h"
#include "stats/QuestionsReader.h"
#include "store/XmlPersistenceInterface.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"

namespace
{
XmlPersistenceInterface& storeOrDefault (XmlPersistenceInterface* store)
{
    return store != nullptr ? *store : XmlPersistenceInterface::getInstance();
}

juce::String minutesText (int minutes)
{
    return juce::String (minutes) + "min";
}
} // namespace

// `storeOrDefault` runs twice because the delegated constructor's arguments are evaluated before
// any member exists; both calls give the same store.
StatsPage::StatsPage (XmlPersistenceInterface* store, juce::int64 today)
    : StatsPage (storeOrDefault (store), today, QuestionsReader::readAll (storeOrDefault (store)))
{
}

// The graphs below read `persistence`, which members only allow if it is declared before them,
// since members start in declaration order; `getSessions` is called once for each view.
StatsPage::StatsPage (XmlPersistenceInterface& store, juce::int64 today, const std::vector<Utils::QuestionData>& questions)
    : Overlay (Layer::page),
      persistence (&store),
      accuracyGraph (questions),
      progressGraph (persistence->getSessions(), persistence, today),
      streakView (persistence->getSessions(), today),
      thresholdRow (questions)
{
    auto& log = LogManager::getInstance();
    log.log ("StatsPage -- Constructor");

    background.setPicture ("stats_background_png");
    background.setInterceptsMouseClicks (false, false);

    // Children are added in this order and each new one goes in front, so the background picture
    // stays behind every other child.
    for (auto* child : std::initializer_list<juce::Component*> { &background, &accuracyGraph, &backButton,
                                                                 &totalValue, &freePlayValue, &lessonsValue,
                                                                 &totalCaption, &freePlayCaption, &lessonsCaption,
                                                                 &progressGraph, &streakView, &versionLabel, &thresholdRow })
        addAndMakeVisible (child);

    backButton.onClick = [this] { backClicked(); };

    // The thresholds follow the set the graph's buttons choose.
    for (auto* button : { &accuracyGraph.threeButton, &accuracyGraph.nineButton, &accuracyGraph.twentyFiveButton })
    {
        // The graph's own handler, which calls `showSet`, is copied in and run first, so
        // `getShownSet` already reports the new set; assigning over it would leave the graph
        // unchanged.
        button->onClick = [this, showGraphSet = button->onClick]
        {
            if (showGraphSet != nullptr)
                showGraphSet();
            thresholdRow.showSet (accuracyGraph.getShownSet());
        };
    }
    // The first sync, before any click; the graph starts on set 0.
    thresholdRow.showSet (accuracyGraph.getShownSet());

    for (auto* label : { &totalValue, &totalCaption, &freePlayValue, &freePlayCaption, &lessonsValue, &lessonsCaption })
    {
        label->setFont (Gui::pixelFont (14.0f));
        label->setInterceptsMouseClicks (false, false);
    }

    // The streak row's frame starts left of the value column; it is only a drawing.
    streakView.setInterceptsMouseClicks (false, false);

    int totalSeconds = 0;
    // When no application name is set yet, `initProperties` runs before the user settings are
    // read.
    if (persistence->properties.getStorageParameters().applicationName.isEmpty())
        persistence->initProperties();
    // Without user settings the total stays 0, so total and free play both show 0min.
    if (auto* settings = persistence->properties.getUserSettings())
        totalSeconds = settings->getIntValue ("totaltime", 0);

    const auto minutes = practiceMinutes (totalSeconds, persistence->getLessonsTime());
    totalValue.setText (minutesText (minutes.total), juce::dontSendNotification);
    freePlayValue.setText (minutesText (minutes.freePlay), juce::dontSendNotification);
    lessonsValue.setText (minutesText (minutes.lessons), juce::dontSendNotification);

    log.log ("StatsPage -- Constructor -- end");
}

StatsPage::~StatsPage() = default;

StatsPage::PracticeMinutes StatsPage::practiceMinutes (int totalSeconds, int lessonsSeconds)
{
    // "totaltime" and the sessions file are written at different moments, so the lessons can
    // run ahead of the total: no figure is ever shown below zero. Without a sessions file
    // (-1) there is no lesson time at all.
    const auto total = juce::jmax<juce::int64> (0, totalSeconds);
    const auto lessons = juce::jmax<juce::int64> (0, lessonsSeconds);
    const auto freePlay = juce::jmax<juce::int64> (0, total - lessons);

    // For example, a total of 3000 s with 1830 s of lessons gives 50, 19 (1170 s) and 30 min; each
    // figure is truncated, so free play plus lessons can be a minute under the total.
    return { static_cast<int> (total / 60), static_cast<int> (freePlay / 60), static_cast<int> (lessons / 60) };
}

void StatsPage::backClicked()
{
    // `onBack` runs while the page is still open, before `close`.
    if (onBack)
        onBack();

    close();
}

void StatsPage::paint (juce::Graphics& g)
{
    // Painted beneath every child, the background picture included.
    g.fillAll (juce::Colour (Gui::Palette::background));
}

void StatsPage::resized()
{
    // Fixed pixel positions; only the background and the version label follow the page's size.
    backButton.setBounds (20, 17, 180, 40);
    background.setBounds (getLocalBounds());
    totalValue.setBounds (400, 470, 140, 30);
    freePlayValue.setBounds (400, 500, 140, 30);
    lessonsValue.setBounds (400, 530, 140, 30);
    totalCaption.setBounds (200, 470, 140, 30);
    freePlayCaption.setBounds (200, 500, 140, 30);
    lessonsCaption.setBounds (200, 530, 140, 30);
    accuracyGraph.setBounds (520, 130, 380, 220);
    progressGraph.setBounds (140, 160, 310, 240);
    streakView.setBounds (510, 400, 380, 220);
    versionLabel.setBounds (VersionLabel::boundsIn (getLocalBounds()));
    // Beside the version label, below the lower rule.
    thresholdRow.setBounds (20, 648, 840, 66);
}
