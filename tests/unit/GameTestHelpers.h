#pragma once

#include "ComponentTestHelpers.h"

#include "game/Game.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"

#include <memory>

namespace ComponentTest
{
/** The game screen as a returning user opens it (no first-run tour), over empty questions and
    sessions files, at the editor's size, with its start-up notifications delivered. */
inline std::unique_ptr<Game> openGameForReturningUser (BandwrightAudioProcessor& processor)
{
    auto& store = XmlPersistenceInterface::getInstance();
    store.getQuestionsFile().deleteFile();
    store.getSessionsFile().deleteFile();
    preferences().setValue ("tutorialskip", true);
    processor.prepareToPlay (48000.0, 512);
    auto game = std::make_unique<Game> (processor);
    game->setBounds (0, 0, BandwrightAudioProcessorEditor::editorWidth, BandwrightAudioProcessorEditor::editorHeight);
    // The settings bar's three deferred notifications restart free play once each.
    pumpMessages (60);
    return game;
}
} // namespace ComponentTest
