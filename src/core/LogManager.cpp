#include "core/LogManager.h"

#include "core/Utils.h"

LogManager& LogManager::getInstance()
{
    // Function-local static: created on first use, gone when the process unloads the plug-in.
    static LogManager instance;
    return instance;
}

juce::File LogManager::getLogFolder()
{
    return Utils::dataFolder();
}

void LogManager::initialise (const juce::String& fileName)
{
    const juce::ScopedLock sl (lock);
    if (logger != nullptr)
        return;

    const auto file = getLogFolder().getChildFile (fileName);
    // FileLogger trims the old file to about its last 1024 bytes, creates it and writes the banner.
    // When the folder cannot be created it silently drops the lines, and the plug-in goes on.
    logger = std::make_unique<juce::FileLogger> (file, "JUCE Plugin Log", 1024);
    juce::Logger::setCurrentLogger (logger.get());
    juce::Logger::writeToLog ("Logger initialized. Log file: " + file.getFullPathName());
}

juce::File LogManager::getLogFile() const
{
    const juce::ScopedLock sl (lock);
    return logger != nullptr ? logger->getLogFile() : juce::File();
}

void LogManager::log (const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    if (logger != nullptr)
        juce::Logger::writeToLog (message);
}

LogManager::~LogManager()
{
    const juce::ScopedLock sl (lock);
    if (logger != nullptr)
    {
        juce::Logger::writeToLog ("Logger shutting down.");
        juce::Logger::setCurrentLogger (nullptr);
        logger.reset();
    }
}
