// Loads the built plug-in the way a DAW does (by path, through JUCE's VST3 and LV2 hosting)
// and checks what the host sees, how it processes audio and that its editor opens.
// Exit code 0 when every check passes.
// With --show-editor it is a host for a user instead: the editor in its window, closed and
// opened again as a DAW's plug-in window is, on the commands "close" and "open" read from the
// standard input (ended by "quit" or the input's end).

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace
{
int failures = 0;

void check (bool condition, const juce::String& what)
{
    std::cout << (condition ? "  ok   " : "  FAIL ") << what << std::endl;
    if (! condition)
        ++failures;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    // Formats add a bypass control of their own, which the LV2 host may also call "Bypass".
    for (auto* param : p.getParameters())
        if (param->getName (100) == name && param != p.getBypassParameter())
            return param;
    return nullptr;
}

float parameterValue (juce::AudioProcessorParameter& param)
{
    // Normalised values differ between formats (LV2 loses the skew), so compare real values as text.
    return param.getText (param.getValue(), 100).retainCharacters ("-0123456789.").getFloatValue();
}

bool isBadSample (float s)
{
    return std::isnan (s) || std::isinf (s) || std::fpclassify (s) == FP_SUBNORMAL;
}

void checkHostAnswers (juce::AudioPluginInstance& plugin)
{
    check (plugin.getName() == "Bandwright", "name is Bandwright (got " + plugin.getName() + ")");
    check (plugin.getBusCount (true) == 1 && plugin.getBusCount (false) == 1, "one input bus and one output bus");
    if (plugin.getBusCount (true) == 1 && plugin.getBusCount (false) == 1)
    {
        check (plugin.getChannelCountOfBus (true, 0) == 2, "stereo input");
        check (plugin.getChannelCountOfBus (false, 0) == 2, "stereo output");
    }
    check (! plugin.acceptsMidi() && ! plugin.producesMidi() && ! plugin.isMidiEffect(), "no MIDI");
    check (plugin.getTailLengthSeconds() <= 0.0, "0 s tail");
    check (plugin.hasEditor(), "has an editor");
    // JUCE's VST3 wrapper publishes no program list for a single program, so a VST3 host sees none.
    check (plugin.getNumPrograms() == 1 || (plugin.getNumPrograms() == 0 && plugin.getPluginDescription().pluginFormatName == "VST3"),
           "one program (got " + juce::String (plugin.getNumPrograms()) + ")");
    check (plugin.getProgramName (0).isEmpty(), "program name is empty (got '" + plugin.getProgramName (0) + "')");

    struct Expected { const char* name; float value; };
    for (auto e : { Expected { "Peak Freq", 750.0f }, Expected { "Peak Gain", 12.0f } })
    {
        auto* param = findParameter (plugin, e.name);
        check (param != nullptr, juce::String ("parameter ") + e.name + " exists");
        if (param != nullptr)
            check (std::abs (parameterValue (*param) - e.value) < 0.51f,
                   juce::String (e.name) + " defaults to " + juce::String (e.value) + " (got " + param->getText (param->getValue(), 100) + ")");
    }
    auto* bypass = findParameter (plugin, "Bypass");
    check (bypass != nullptr, "parameter Bypass exists");
    if (bypass != nullptr)
        check (bypass->getValue() < 0.5f, "Bypass defaults to off");

    // A VST3 host may ask for other layouts (an LV2 plug-in's ports are fixed): it is offered
    // mono and stereo in any combination and nothing else. Back to stereo afterwards.
    if (plugin.getPluginDescription().pluginFormatName == "VST3")
    {
        using Set = juce::AudioChannelSet;
        const auto layout = [] (const Set& in, const Set& out)
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (in);
            l.outputBuses.add (out);
            return l;
        };
        check (plugin.setBusesLayout (layout (Set::mono(), Set::stereo())), "mono in, stereo out accepted");
        check (plugin.setBusesLayout (layout (Set::stereo(), Set::mono())), "stereo in, mono out accepted");
        check (plugin.setBusesLayout (layout (Set::mono(), Set::mono())), "mono in, mono out accepted");
        check (! plugin.setBusesLayout (layout (Set::create5point1(), Set::create5point1())), "5.1 refused");
        check (! plugin.setBusesLayout (layout (Set::stereo(), Set::quadraphonic())), "stereo in, quadraphonic out refused");
        check (plugin.setBusesLayout (layout (Set::stereo(), Set::stereo())), "back to stereo");
    }
}

/** The plug-in saves nothing of its own: what a host stores is only the format wrapper's fixed
    header, the same for every instance whatever has happened to it. */
juce::MemoryBlock savedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

/** Blocks of a constant input through a prepared plug-in: pass-through at the output knob's 0.8
    gives 0.8 times it. */
bool passesConstantThrough (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    bool same = true;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.25f);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                same = same && std::abs (buffer.getSample (ch, i) - 0.2f) < 1.0e-4f;
    }
    return same;
}

bool passesInputThrough (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (48000.0, 256);
    const auto same = passesConstantThrough (plugin, 20);
    plugin.releaseResources();
    return same;
}

void checkProcessing (juce::AudioPluginInstance& plugin)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int block : { 64, 128, 256, 512, 1024 })
        {
            plugin.prepareToPlay (rate, block);

            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            bool passThroughOk = true;
            float worst = 0.0f;
            int worstBlock = -1, worstIndex = -1;
            bool clean = true;
            double phase = 0.0;
            const int blocks = (int) (rate * 0.5) / block; // half a second: any ramp has finished
            for (int b = 0; b < blocks; ++b)
            {
                // Every fourth block is shorter than prepared, as some hosts deliver.
                const int n = (b % 4 == 3) ? juce::jmax (1, block / 3) : block;
                buffer.setSize (2, n, false, false, true);
                juce::AudioBuffer<float> input (2, n);
                for (int i = 0; i < n; ++i)
                {
                    const auto s = (float) (0.5 * std::sin (phase));
                    phase += juce::MathConstants<double>::twoPi * 440.0 / rate;
                    input.setSample (0, i, s);
                    input.setSample (1, i, -s);
                }
                buffer.makeCopyOf (input, true);
                plugin.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const auto out = buffer.getSample (ch, i);
                        clean = clean && ! isBadSample (out);
                        const auto error = std::abs (out - 0.8f * input.getSample (ch, i));
                        if (error > worst)
                        {
                            worst = error;
                            worstBlock = b;
                            worstIndex = i;
                        }
                        passThroughOk = passThroughOk && error < 1.0e-4f;
                        if (error > 1.0e-4f && std::getenv ("BW_HOST_DEBUG") != nullptr)
                            std::cout << "    ch " << ch << " block " << b << " n " << n << " i " << i << " in " << input.getSample (ch, i) << " out " << out << std::endl;
                    }
            }
            check (clean, "no NaN, Inf or subnormal at " + juce::String (rate) + " Hz, block " + juce::String (block));
            check (passThroughOk, "pass-through gives input x 0.8 at " + juce::String (rate) + " Hz, block " + juce::String (block)
                                      + (passThroughOk ? juce::String() : " (off by " + juce::String (worst) + " in block " + juce::String (worstBlock)
                                                                               + " at sample " + juce::String (worstIndex) + ")"));
        }
    }
    plugin.releaseResources();

    // Parameters moved from another thread while audio runs change nothing audible.
    plugin.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    juce::Array<juce::AudioProcessorParameter*> ours;
    for (auto* name : { "Peak Freq", "Peak Gain", "Bypass" })
        if (auto* p = findParameter (plugin, name))
            ours.add (p);
    check (ours.size() == 3, "the three parameters are the plug-in's own, not the host's bypass");
    std::thread mover ([&] {
        juce::Random r (1);
        while (running)
            for (auto* p : ours)
                p->setValueNotifyingHost (r.nextFloat());
    });
    const auto unchanged = passesConstantThrough (plugin, 400);
    running = false;
    mover.join();
    check (unchanged, "host parameters moved during processing change nothing audible");
    plugin.releaseResources();
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** The plug-in's window as a DAW shows it: the editor in a window of its own, deleted when the
    window closes while the instance lives on. */
class EditorWindow
{
public:
    explicit EditorWindow (juce::AudioPluginInstance& p) : plugin (p) {}
    ~EditorWindow() { close(); }

    /** The open editor, or nullptr when the plug-in gave none. */
    juce::AudioProcessorEditor* open()
    {
        if (editor != nullptr)
            return editor.get();
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;
        window = std::make_unique<juce::DocumentWindow> ("Bandwright", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);
        return editor.get();
    }

    void close()
    {
        if (editor == nullptr)
            return;
        window->clearContentComponent();
        window.reset();
        plugin.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};

void checkEditor (juce::AudioPluginInstance& plugin)
{
    for (int round = 1; round <= 2; ++round)
    {
        EditorWindow window (plugin);
        auto* editor = window.open();
        check (editor != nullptr, "editor opens (round " + juce::String (round) + ")");
        if (editor == nullptr)
            return;
        pumpMessages (1500);

        check (editor->getWidth() == 1043 && editor->getHeight() == 722,
               "editor is 1043 x 722 (got " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()) + ")");
        // JUCE's LV2 host gives its own fixed-size frame; a VST3 view says whether it resizes.
        if (plugin.getPluginDescription().pluginFormatName == "VST3")
            check (editor->isResizable(), "editor is resizable (its window scales from 50 to 200 %)");

        window.close();
        pumpMessages (300);
    }
}

/** The format's hosting code and the plug-ins it finds in a bundle. */
struct Bundle
{
    Bundle (const juce::String& formatName, const juce::String& path)
    {
        if (formatName == "VST3")
            format = std::make_unique<juce::VST3PluginFormat>();
        else
            format = std::make_unique<juce::LV2PluginFormat>();
        format->findAllTypesForFile (found, path);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> found;
};

int runHostTest (const juce::String& formatName, const juce::String& path)
{
    Bundle bundle (formatName, path);
    auto& format = bundle.format;
    auto& found = bundle.found;
    check (found.size() == 1, formatName + " bundle describes one plug-in: " + path);
    if (found.isEmpty())
        return 1;

    std::cout << "Loading " << found[0]->name << " (" << formatName << ")" << std::endl;
    juce::MemoryBlock firstState;
    for (int pass = 1; pass <= 2; ++pass) // cold, then warm
    {
        juce::String error;
        auto plugin = format->createInstanceFromDescription (*found[0], 44100.0, 512, error);
        check (plugin != nullptr, "instance created (pass " + juce::String (pass) + ") " + error);
        if (plugin == nullptr)
            return 1;

        checkHostAnswers (*plugin);
        // In a host the game starts on pass-through: the track is what the user hears.
        check (passesInputThrough (*plugin), "starts on pass-through: output = input x 0.8 (pass " + juce::String (pass) + ")");
        if (pass == 1)
        {
            checkProcessing (*plugin);
            checkEditor (*plugin);
            check (passesInputThrough (*plugin), "still on pass-through after the editor opened and closed");
            firstState = savedState (*plugin);
            check (firstState.getSize() > 0 && firstState.getSize() < 4096, "saved state holds the instance's settings (" + juce::String ((int) firstState.getSize()) + " bytes)");
            // Restoring a state from another thread, as hosts do when loading a project, is harmless.
            // The format may hand the call to the message thread, so keep that thread running meanwhile.
            std::atomic<bool> restored { false };
            std::thread restorer ([&] {
                plugin->setStateInformation (firstState.getData(), (int) firstState.getSize());
                restored = true;
            });
            for (int i = 0; i < 500 && ! restored; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            check (restored, "state restored from a background thread");
            restorer.join();
        }
        else
        {
            plugin->setStateInformation (firstState.getData(), (int) firstState.getSize());
            check (savedState (*plugin) == firstState, "the restored instance saves exactly what the used one saved");

            // A damaged state is ignored, never a crash: the instance keeps what it had.
            juce::MemoryBlock damaged;
            for (int i = 0; i < 256; ++i)
                damaged.append ("\x97\x01<", 3);
            plugin->setStateInformation (damaged.getData(), (int) damaged.getSize());
            check (savedState (*plugin) == firstState, "a damaged state changes nothing");
            check (passesInputThrough (*plugin), "still on pass-through after a damaged state");
        }
    }
    return failures == 0 ? 0 : 1;
}

/** An instance playing, its editor opened and closed as a user asks. */
class EditorHost
{
public:
    explicit EditorHost (std::unique_ptr<juce::AudioPluginInstance> p) : plugin (std::move (p)), window (*plugin)
    {
        plugin->prepareToPlay (48000.0, 512);
    }

    ~EditorHost()
    {
        window.close();
        plugin->releaseResources();
    }

    void open() { std::cout << (window.open() != nullptr ? "opened" : "the editor did not open") << std::endl; }
    void close()
    {
        window.close();
        std::cout << "closed" << std::endl;
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    EditorWindow window;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& formatName, const juce::String& path, juce::String& error)
{
    Bundle bundle (formatName, path);
    if (bundle.found.isEmpty())
    {
        error = "no plug-in in " + path;
        return {};
    }
    return bundle.format->createInstanceFromDescription (*bundle.found[0], 48000.0, 512, error);
}

} // namespace

class HostTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "BandwrightHostTest"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        juce::String formatName, path;
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            if (args[i] == "--format") formatName = args[i + 1];
            if (args[i] == "--plugin") path = args[i + 1];
        }
        if (formatName.isEmpty() || path.isEmpty())
        {
            std::cerr << "usage: BandwrightHostTest [--show-editor] --format VST3|LV2 --plugin <bundle>" << std::endl;
            setApplicationReturnValue (2);
            quit();
            return;
        }

        if (args.contains ("--show-editor"))
        {
            juce::String error;
            auto plugin = loadPlugin (formatName, path, error);
            if (plugin == nullptr)
            {
                std::cerr << "could not load the plug-in: " << error << std::endl;
                setApplicationReturnValue (1);
                quit();
                return;
            }
            editorHost = std::make_unique<EditorHost> (std::move (plugin));
            editorHost->open();

            // The commands arrive on a thread of their own and are carried out on the message thread.
            commandReader = std::thread ([this] {
                std::string line;
                while (std::getline (std::cin, line) && line != "quit")
                    juce::MessageManager::callAsync ([this, command = juce::String (line).trim()] {
                        if (command == "open") editorHost->open();
                        if (command == "close") editorHost->close();
                    });
                juce::MessageManager::callAsync ([] { quit(); });
            });
            return;
        }

        juce::MessageManager::callAsync ([this, formatName, path] {
            const auto result = runHostTest (formatName, path);
            std::cout << (result == 0 ? "PASSED" : "FAILED") << " (" << failures << " failures)" << std::endl;
            setApplicationReturnValue (result);
            quit();
        });
    }

    void shutdown() override
    {
        editorHost.reset();
        if (commandReader.joinable())
            commandReader.join();
    }

private:
    std::unique_ptr<EditorHost> editorHost;
    std::thread commandReader;
};

START_JUCE_APPLICATION (HostTestApplication)
