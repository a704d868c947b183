/*
 * Tests the audio-file import path end to end: AudioFileImport::run decoding each format to a
 * seam-joined loop at the host rate, Mp3Reader's gapless trimming, the messages for bad inputs,
 * loudness levelling under a peak ceiling, the memory bound, the background AudioFileLoader, the
 * processor's sound-source switching, the recent-files list and project restore. Fixtures are
 * synthesised with makeAudio and chord and written by writeAudioFile into a music folder under a
 * per-test temporary HOME. Results are checked by Goertzel tone levels and libebur128 loudness.
 * Loader and processor tests pump the message thread until a callback arrives or a timeout passes.
 */
#include "audio/AudioFileImport.h"
#include "audio/AudioFileLoader.h"
#include "audio/Mp3Reader.h"
#include "store/RecentAudioFiles.h"
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"
#include "ComponentTestHelpers.h"

#include <gtest/gtest.h>

#include <ebur128.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <functional>
#include <memory>

namespace
{
// Every fixture file is written at this rate, and tone and makeAudio count frames against it.
constexpr double fileRate = 44100.0;

/** Stereo audio from a function of (channel, frame); the two channels differ slightly. */
juce::AudioBuffer<float> makeAudio (double seconds, const std::function<float (int, int)>& sample, int channels = 2)
{
    // The length rounds to the nearest frame: 0.5 s gives 22050 frames, and 100 / fileRate seconds
    // gives exactly 100.
    juce::AudioBuffer<float> audio (channels, (int) std::lround (seconds * fileRate));
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, sample (ch, i));
    return audio;
}

float tone (double frequency, int frame, double phase = 0.0)
{
    // The phase is in radians; chord passes the channel index, so channel 1's 1000 Hz tone leads
    // channel 0's by one radian, which is what makes the two channels differ.
    return (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / fileRate + phase);
}

/** Three tones across the spectrum, scaled to the given peak. */
juce::AudioBuffer<float> chord (double seconds, double peakDb)
{
    auto audio = makeAudio (seconds, [] (int ch, int i) { return tone (110.0, i) + tone (1000.0, i, ch) + 0.5f * tone (5000.0, i); });
    // The gain is the target peak over the measured peak across all channels, so a peak of -6 dB
    // ends near 0.501 whatever the three tones add up to.
    audio.applyGain ((float) juce::Decibels::decibelsToGain (peakDb) / audio.getMagnitude (0, audio.getNumSamples()));
    return audio;
}

bool writeWith (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio, int bits, int quality = 0)
{
    // Removed first so the writer starts a new file instead of appending to an old one.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), fileRate, (unsigned) audio.getNumChannels(),
                                                                             bits, {}, quality));
    if (writer == nullptr)
        return false;
    // A JUCE writer takes ownership of the stream only when it is created; until this point a
    // failed createWriterFor leaves the stream to be freed by the unique_ptr.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Writes the audio in the format the file's extension names; MP3 through the lame encoder,
    which writes the gapless header (sox's MP3 output has none). */
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
    {
        juce::WavAudioFormat f;
        return writeWith (f, file, audio, 24);
    }
    if (ext == ".aiff")
    {
        juce::AiffAudioFormat f;
        return writeWith (f, file, audio, 16);
    }
    if (ext == ".flac")
    {
        juce::FlacAudioFormat f;
        return writeWith (f, file, audio, 16);
    }
    if (ext == ".ogg")
    {
        juce::OggVorbisAudioFormat f;
        // The last argument is the format's quality option index.
        return writeWith (f, file, audio, 16, 8);
    }
    if (ext == ".mp3")
    {
        // song.mp3 gets a song.source.wav beside it as lame's input, deleted whether or not the
        // encode succeeds.
        const auto wav = file.withFileExtension ("source.wav");
        juce::WavAudioFormat f;
        if (! writeWith (f, wav, audio, 16))
            return false;
        juce::ChildProcess lame;
        const auto started = lame.start (juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() });
        // A lame that fails to start, runs past 60 s or exits nonzero makes the write fail.
        const auto ok = started && lame.waitForProcessToFinish (60000) && lame.getExitCode() == 0;
        wav.deleteFile();
        return ok;
    }
    return false;
}

double integratedLufs (const juce::AudioBuffer<float>& audio, double rate)
{
    // Measures the buffer as the looping player would hear it, since gated integrated loudness
    // needs several seconds of signal.
    auto* meter = ebur128_init ((unsigned) audio.getNumChannels(), (unsigned long) rate, EBUR128_MODE_I);
    // The loop as heard: at least three seconds of it.
    std::vector<float> interleaved ((size_t) audio.getNumChannels());
    // Frames are fed one at a time and wrap with the modulo, so a 1 s buffer at 48 kHz is fed
    // 144000 frames, its loop three times over.
    for (int done = 0; done < juce::jmax (audio.getNumSamples(), (int) (3 * rate)); ++done)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            interleaved[(size_t) ch] = audio.getSample (ch, done % audio.getNumSamples());
        ebur128_add_frames_float (meter, interleaved.data(), 1);
    }
    double lufs = 0.0;
    ebur128_loudness_global (meter, &lufs);
    ebur128_destroy (&meter);
    return lufs;
}

/** Level of one frequency in channel 0, relative to a full-scale sine (Goertzel). */
double toneLevelDb (const juce::AudioBuffer<float>& audio, double rate, double frequency)
{
    // A single DFT bin at the given frequency under a Hann window, so tones elsewhere in the
    // buffer leak little into it.
    const auto n = audio.getNumSamples();
    const auto w = juce::MathConstants<double>::twoPi * frequency / rate;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / n);
        re += audio.getSample (0, i) * window * std::cos (w * i);
        im += audio.getSample (0, i) * window * std::sin (w * i);
    }
    // A Hann window halves a sine's bin magnitude, giving A·n/4 for amplitude A; 2·|X| / (0.5·n)
    // turns that back into A, so a full-scale sine reads 0 dB. Silence reads -200 dB instead of
    // minus infinity.
    return juce::Decibels::gainToDecibels (2.0 * std::hypot (re, im) / (0.5 * n), -200.0);
}

// Each test gets its own temporary HOME, so files and preferences never carry over between tests;
// home is declared before folder because folder's initialiser reads it.
struct ImportTest : public ::testing::Test
{
    TestSupport::ScopedTempHome home;
    juce::File folder = home.folder().getChildFile ("music");

    // An ASSERT in SetUp stops the test before any file is written to a missing folder.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
};
} // namespace

TEST_F (ImportTest, EveryFormatDecodesToTheExactLengthAtTheHostRate)
{
    // One second at 44.1 kHz is 44100 frames; the seam's 20 ms (882 frames) joins the end to
    // the start, so the loop is 43218 frames there, 47040 at 48 kHz and 94080 at 96 kHz.
    const auto audio = chord (1.0, -6.0);
    for (const auto* name : { "song.wav", "song.aiff", "song.flac", "song.ogg", "song.mp3" })
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (writeAudioFile (file, audio));
        // Each host rate is checked against the loop length worked out above.
        for (const auto& [rate, frames] : { std::pair { 44100.0, 43218 }, { 48000.0, 47040 }, { 96000.0, 94080 } })
        {
            const auto result = AudioFileImport::run (file, rate);
            ASSERT_TRUE (result.ok()) << result.error;
            EXPECT_EQ (result.audio.getNumSamples(), frames) << rate;
            EXPECT_EQ (result.audio.getNumChannels(), 2);
            EXPECT_EQ (result.sampleRate, rate);
            EXPECT_FALSE (result.truncated);
            // The file's tones are there, at their frequencies whatever the rate.
            for (auto f : { 110.0, 1000.0, 5000.0 })
                EXPECT_GT (toneLevelDb (result.audio, rate, f), -40.0) << f << " Hz at " << rate;
            // 3000 Hz is between the chord's tones, so its level shows how much the decode and
            // rate conversion add where the file has nothing.
            EXPECT_LT (toneLevelDb (result.audio, rate, 3000.0), -60.0) << rate;
        }
    }
}

TEST_F (ImportTest, Mp3IsReadGaplessly)
{
    // LAME adds about 1100 frames of delay and pads the last frame; the gapless header says how
    // many, and the reader trims them: the tone starts at once and the length is the original's.
    const auto file = folder.getChildFile ("tone.mp3");
    ASSERT_TRUE (writeAudioFile (file, makeAudio (1.0, [] (int, int i) { return 0.5f * tone (1000.0, i, 0.5); })));
    auto reader = Mp3Reader::open (file);
    ASSERT_NE (reader, nullptr);
    // The length equals the 44100 frames written, so the encoder's delay and padding are gone.
    EXPECT_EQ (reader->lengthInSamples, 44100);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    juce::AudioBuffer<float> start (2, 64);
    ASSERT_TRUE (reader->read (&start, 0, 64, 0, true, true));
    // With a phase of 0.5 rad, sample 0 is 0.5·sin(0.5) ≈ 0.24; encoder delay left at the start
    // would read as silence here.
    EXPECT_GT (start.getMagnitude (0, 0, 8), 0.1f);
    juce::AudioBuffer<float> end (2, 64);
    // The last 64 frames of 44100; their final 8 must still carry the tone, not trailing padding.
    ASSERT_TRUE (reader->read (&end, 0, 64, 44100 - 64, true, true));
    EXPECT_GT (end.getMagnitude (0, 56, 8), 0.1f);
}

TEST_F (ImportTest, BadFilesGiveTheMessageAndNoAudio)
{
    const auto valid = chord (0.5, -6.0);
    // A fixed seed makes the garbage bytes the same on every run.
    juce::Random random (23);
    juce::MemoryBlock garbage (4096);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* reason;
    };
    // Each case builds its file, then must produce "Can't play <name>: " followed by a message
    // containing the reason.
    const std::vector<Case> cases {
        { "garbage.wav", [&] (const juce::File& f) { f.replaceWithData (garbage.getData(), garbage.getSize()); }, "it is not a WAV file that can be decoded" },
        { "garbage.flac", [&] (const juce::File& f) { f.replaceWithData (garbage.getData(), garbage.getSize()); }, "it is not a FLAC file that can be decoded" },
        { "garbage.mp3", [&] (const juce::File& f) { f.replaceWithData (garbage.getData(), garbage.getSize()); }, "it is not an MP3 file that can be decoded" },
        { "cut.wav", [&] (const juce::File& f) {
             writeAudioFile (f, valid);
             juce::MemoryBlock data;
             f.loadFileAsData (data);
             // Half the bytes keep the header, which still claims the full number of frames.
             f.replaceWithData (data.getData(), data.getSize() / 2);
         },
          "the file is damaged or cut short" },
        { "header-only.flac", [&] (const juce::File& f) {
             writeAudioFile (f, valid);
             juce::MemoryBlock data;
             f.loadFileAsData (data);
             // Only the first 30 bytes of a valid FLAC file are kept.
             f.replaceWithData (data.getData(), 30);
         },
          "it is not a FLAC file that can be decoded" },
        { "empty.wav", [] (const juce::File& f) { f.create(); }, "the file is empty" },
        { "folder.wav", [] (const juce::File& f) { f.createDirectory(); }, "it is a folder" },
        { "gone.wav", [] (const juce::File&) {}, "the file is not there" },
        { "notes.txt", [] (const juce::File& f) { f.replaceWithText ("la la la"); }, "Bandwright reads WAV, AIFF, FLAC, Ogg Vorbis and MP3 files" },
        { "huge.wav", [&] (const juce::File& f) {
             // An 8-bit mono header whose data chunk claims 2^31 frames, over 100 real ones.
             juce::WavAudioFormat wav;
             auto stream = f.createOutputStream();
             // The writer owns the released stream; writer.reset() below flushes and closes the
             // file before it is read back.
             std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), fileRate, 1, 8, {}, 0));
             writer->writeFromAudioSampleBuffer (makeAudio (
                                                     100 / fileRate, [] (int, int) { return 0.1f; }, 1),
                                                 0, 100);
             writer.reset();
             juce::MemoryBlock data;
             f.loadFileAsData (data);
             auto* bytes = static_cast<juce::uint8*> (data.getData());
             // The bound keeps the four size bytes after each "data" tag inside the block.
             for (size_t i = 0; i + 8 <= data.getSize(); ++i)
                 if (std::memcmp (bytes + i, "data", 4) == 0)
                 {
                     // 2^31 is 2147483648; WAV stores sizes little-endian, so swapIfBigEndian
                     // swaps only on big-endian hosts.
                     const juce::uint32 claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1u << 31);
                     std::memcpy (bytes + i + 4, &claimed, 4);
                 }
             f.replaceWithData (data.getData(), data.getSize());
         },
          "the file is damaged or cut short" },
        { "many.wav", [&] (const juce::File& f) { writeAudioFile (f, makeAudio (
                                                                         0.1, [] (int, int i) { return 0.1f * tone (440.0, i); }, 32)); }, "it has 32 channels; Bandwright plays mono and stereo files" },
        { "silence.flac", [&] (const juce::File& f) { writeAudioFile (f, makeAudio (0.5, [] (int, int) { return 0.0f; })); }, "it is silent" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        c.make (file);
        // For gone.wav no file exists, so both times read the same empty value.
        const auto before = file.getLastModificationTime();
        const auto result = AudioFileImport::run (file, 48000.0);
        EXPECT_FALSE (result.ok());
        EXPECT_TRUE (result.error.startsWith (juce::String ("Can't play ") + c.name + ": ")) << result.error;
        EXPECT_TRUE (result.error.contains (c.reason)) << result.error;
        EXPECT_EQ (result.audio.getNumSamples(), 0);
        // The import only reads: a file it rejects keeps its modification time.
        EXPECT_EQ (file.getLastModificationTime(), before); // nothing written
    }
}

TEST_F (ImportTest, AFileWithoutReadPermissionGivesTheMessage)
{
    // Root is not held back by permission bits, so mode 0 would not stop the read.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const auto file = folder.getChildFile ("private.wav");
    ASSERT_TRUE (writeAudioFile (file, chord (0.5, -6.0)));
    // Mode 0 clears every permission bit, so the owner cannot read the file either.
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    const auto result = AudioFileImport::run (file, 48000.0);
    EXPECT_TRUE (result.error.startsWith ("Can't play private.wav: it cannot be read")) << result.error;
}

TEST_F (ImportTest, LoudAndQuietFilesEndAtTheLoopsLoudnessUnderTheCeiling)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> audio;
    };
    // Sparse clicks over a faint hum: matching its loudness would put the clicks far above full
    // scale, so the ceiling decides instead.
    auto spiky = makeAudio (2.0, [] (int, int i) { return (i % 22050 < 4 ? 0.9f : 0.0f) + 0.001f * tone (200.0, i); });
    // The clicks are 4 frames at 0.9 every 22050 frames (half a second), with a hum of 0.001
    // between them.
    std::vector<Case> cases;
    cases.push_back ({ "loud.wav", chord (2.0, -6.0) });
    cases.push_back ({ "quiet.flac", chord (2.0, -40.0) });
    cases.push_back ({ "spiky.wav", std::move (spiky) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (writeAudioFile (file, c.audio));
        const auto result = AudioFileImport::run (file, 48000.0);
        ASSERT_TRUE (result.ok()) << result.error;
        const auto peakDb = juce::Decibels::gainToDecibels (result.audio.getMagnitude (0, result.audio.getNumSamples()));
        // Whichever rule wins, no file may peak above the ceiling by more than 0.01 dB.
        EXPECT_LE (peakDb, AudioFileImport::peakCeilingDb + 0.01);
        if (juce::String (c.name) == "spiky.wav")
        {
            EXPECT_NEAR (peakDb, AudioFileImport::peakCeilingDb, 0.01);
            // The peak sits at the ceiling while the loudness stays more than 3 LU under the
            // target, so the ceiling set the gain.
            EXPECT_LT (integratedLufs (result.audio, 48000.0), AudioFileImport::targetLoudnessLufs - 3.0);
        }
        else
        {
            // Ordinary music, loud or quiet, ends within 1 LU of the target.
            EXPECT_NEAR (integratedLufs (result.audio, 48000.0), AudioFileImport::targetLoudnessLufs, 1.0);
        }
    }
}

TEST_F (ImportTest, TheLoopJoinsWithoutAStep)
{
    // A tone cut at half a cycle: played as it is, the loop would jump from its lowest to its highest.
    const auto audio = makeAudio (0.5, [] (int, int i) { return 0.5f * tone (437.0, i, juce::MathConstants<double>::halfPi); });
    // As a cosine, 0.5 s of 437 Hz is 218.5 cycles, so frame 0 is at +0.5 and the last frame near
    // -0.5: a raw seam step of about 1.0.
    const auto rawSeam = std::abs (audio.getSample (0, 0) - audio.getSample (0, audio.getNumSamples() - 1));
    const auto file = folder.getChildFile ("cut-tone.wav");
    ASSERT_TRUE (writeAudioFile (file, audio));

    for (auto rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto result = AudioFileImport::run (file, rate);
        ASSERT_TRUE (result.ok()) << result.error;
        const auto& loop = result.audio;
        const auto n = loop.getNumSamples();
        float largestStep = 0.0f;
        for (int i = 1; i < n; ++i)
            largestStep = juce::jmax (largestStep, std::abs (loop.getSample (0, i) - loop.getSample (0, i - 1)));
        const auto seamStep = std::abs (loop.getSample (0, 0) - loop.getSample (0, n - 1));
        // The raw step scaled by the import's gain, compared at output level: about 1.0 against an
        // in-loop step near 0.5·2π·437/44100 ≈ 0.031, well over four times.
        EXPECT_GT (rawSeam * (float) juce::Decibels::decibelsToGain (result.gainDb), 4.0f * largestStep); // the fixture has a step to hide
        // The seam step may be no larger than any step inside the loop.
        EXPECT_LE (seamStep, largestStep);
    }
}

TEST_F (ImportTest, LongFileKeepsItsFirstPartWithinTheMemoryBound)
{
    // Mono at 44.1 kHz converted to 96 kHz: the converted copy is the larger, so it sets the bound.
    const auto halfBudgetFrames = (int) (AudioFileImport::memoryBudgetBytes / 2 / sizeof (float));
    // Scaled by 44100/96000 back to source frames: if half the budget were 96000 frames, 44100
    // source frames would be kept.
    const auto keptFrames = (int) std::floor (halfBudgetFrames * fileRate / 96000.0);
    // One extra second beyond the bound makes sure the file has to be cut.
    auto audio = makeAudio ((keptFrames + 44100) / fileRate, [] (int, int i) { return 0.25f * tone (300.0, i); }, 1);
    const auto file = folder.getChildFile ("long.wav");
    ASSERT_TRUE (TestSupport::writeWav (file, audio, fileRate));
    // The test's own copy is emptied before the import runs.
    audio.setSize (0, 0);

    const auto result = AudioFileImport::run (file, 96000.0);
    ASSERT_TRUE (result.ok()) << result.error;
    EXPECT_TRUE (result.truncated);
    // The kept time must match the computed bound to within a microsecond.
    EXPECT_NEAR (result.secondsKept, keptFrames / fileRate, 1.0e-6);
    EXPECT_LE ((size_t) result.audio.getNumSamples() * sizeof (float), AudioFileImport::memoryBudgetBytes / 2);
}

TEST_F (ImportTest, TheMessageThreadRunsOnWhileALongFileImports)
{
    // A minute of FLAC; the bound is generous for a loaded machine (the benchmark has the figure).
    const auto file = folder.getChildFile ("minute.flac");
    ASSERT_TRUE (writeAudioFile (file, chord (60.0, -12.0)));

    AudioFileLoader loader;
    std::optional<AudioFileLoader::Loaded> loaded;
    // The loaded result is moved out of the callback's argument into the optional, which also ends
    // the wait loop.
    loader.onLoaded = [&] (AudioFileLoader::Loaded& l) { loaded.emplace (std::move (l)); };

    auto last = juce::Time::getMillisecondCounterHiRes();
    const auto start = last;
    loader.load (file, 48000.0);
    // The stall count starts with the time load() itself takes on this thread, so a load that
    // blocks here fails the 250 ms bound.
    auto longestStall = juce::Time::getMillisecondCounterHiRes() - start;
    float progressSeen = 0.0f;
    // The wait gives up after 120 s; the ASSERT below then fails.
    while (! loaded.has_value() && juce::Time::getMillisecondCounterHiRes() - start < 120000.0)
    {
        ComponentTest::pumpMessages (5);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longestStall = juce::jmax (longestStall, now - last);
        last = now;
        // Progress is read only while a load is running.
        if (loader.isLoading())
            progressSeen = juce::jmax (progressSeen, loader.getProgress());
    }
    ASSERT_TRUE (loaded.has_value());
    EXPECT_TRUE (loaded->result.ok()) << loaded->result.error;
    // The copy delivered with the result has the same length as the imported audio.
    EXPECT_EQ (loaded->copy.getNumSamples(), loaded->result.audio.getNumSamples());
    EXPECT_GT (progressSeen, 0.0f);
    EXPECT_FALSE (loader.isLoading());
    EXPECT_LT (longestStall, 250.0);
}

TEST_F (ImportTest, ANewLoadReplacesOneStillRunning)
{
    const auto slow = folder.getChildFile ("slow.flac");
    const auto quick = folder.getChildFile ("quick.wav");
    ASSERT_TRUE (writeAudioFile (slow, chord (30.0, -12.0)));
    ASSERT_TRUE (writeAudioFile (quick, chord (0.5, -12.0)));

    AudioFileLoader loader;
    juce::StringArray delivered;
    loader.onLoaded = [&] (AudioFileLoader::Loaded& l) { delivered.add (l.file.getFileName()); };
    loader.load (slow, 48000.0);
    // The second load starts while the 30 s FLAC is still decoding.
    loader.load (quick, 48000.0);
    const auto start = juce::Time::getMillisecondCounter();
    while (loader.isLoading() && juce::Time::getMillisecondCounter() - start < 60000)
        ComponentTest::pumpMessages (10);
    // A further pump gives a late delivery of the first file the chance to show up before the
    // check.
    ComponentTest::pumpMessages (50);
    // Only the newer file is delivered; the replaced load's result never reaches onLoaded.
    EXPECT_EQ (delivered, juce::StringArray ({ "quick.wav" }));
}

namespace
{
/** Opens the file in the processor and waits for its result; returns the message ("" = played). */
juce::String openAndWait (BandwrightAudioProcessor& processor, const juce::File& file)
{
    std::optional<juce::String> message;
    processor.onAudioFileResult = [&] (const juce::File&, const juce::String& m) { message = m; };
    processor.openAudioFile (file);
    const auto start = juce::Time::getMillisecondCounter();
    while (! message.has_value() && juce::Time::getMillisecondCounter() - start < 60000)
        ComponentTest::pumpMessages (5);
    // The callback holds the local message by reference, so it is cleared before that local goes
    // away.
    processor.onAudioFileResult = nullptr;
    // A timeout returns "(no result)", which no expected message equals.
    return message.value_or ("(no result)");
}

double toneInOutputDb (TestSupport::ProcessorHarness& h, double frequency)
{
    // 9600 frames is 0.2 s at 48 kHz; the loop copies whole blocks, so 9600 must be a multiple of
    // blockSize (20 blocks of 480).
    juce::AudioBuffer<float> out (1, 9600);
    for (int done = 0; done < out.getNumSamples(); done += h.blockSize)
        out.copyFrom (0, done, h.process ({}), 0, 0, h.blockSize);
    return toneLevelDb (out, h.sampleRate, frequency);
}
} // namespace

TEST_F (ImportTest, TheProcessorPlaysTheFileOnlyOnceItIsReadyAndKeepsItsSoundOnAFailure)
{
    TestSupport::ProcessorHarness h (48000.0, 480);
    auto& settings = h.processor.gameSettings;
    h.processor.selectSource (SoundSource::WhiteNoise);

    const auto tones = folder.getChildFile ("tones.wav");
    ASSERT_TRUE (writeAudioFile (tones, makeAudio (2.0, [] (int, int i) { return 0.3f * tone (440.0, i); })));
    const auto garbage = folder.getChildFile ("garbage.flac");
    garbage.replaceWithText ("not audio at all");

    // A bad file: the message, and the noise plays on.
    EXPECT_EQ (openAndWait (h.processor, garbage), "Can't play garbage.flac: it is not a FLAC file that can be decoded");
    EXPECT_EQ (settings.soundSource.load(), SoundSource::WhiteNoise);
    // White noise has energy at 3000 Hz, so a level over -80 dB there shows the noise still plays.
    EXPECT_GT (toneInOutputDb (h, 3000.0), -80.0);

    // A good one: the file's tone, alone.
    EXPECT_EQ (openAndWait (h.processor, tones), "");
    EXPECT_EQ (settings.soundSource.load(), SoundSource::UserFile);
    EXPECT_EQ (h.processor.getAudioFile(), tones);
    EXPECT_EQ (h.processor.freePlaySoundSource(), SoundSource::UserFile);
    h.run (0.1);
    EXPECT_GT (toneInOutputDb (h, 440.0), -30.0);
    // Once the file plays, nothing at 3000 Hz shows that the noise has stopped.
    EXPECT_LT (toneInOutputDb (h, 3000.0), -80.0);

    // A bad file while the song plays: the song plays on.
    EXPECT_TRUE (openAndWait (h.processor, folder.getChildFile ("nothing.wav")).startsWith ("Can't play nothing.wav: the file is not there"));
    EXPECT_EQ (settings.soundSource.load(), SoundSource::UserFile);
    EXPECT_GT (toneInOutputDb (h, 440.0), -30.0);

    // A level plays its own source; back in free play the song is read again, but it has moved:
    // the message, and the source the game starts on.
    h.processor.selectSource (SoundSource::WhiteNoise);
    // The stored path now points at nothing, so the next read of the song fails.
    ASSERT_TRUE (tones.moveFileTo (folder.getChildFile ("moved.wav")));
    std::optional<juce::String> message;
    h.processor.onAudioFileResult = [&] (const juce::File&, const juce::String& m) { message = m; };
    // Returning to the free-play source reads the file again; its message arrives through the
    // callback, waited for up to 2000 pumps of 5 ms.
    h.processor.selectSource (h.processor.freePlaySoundSource());
    for (int i = 0; i < 2000 && ! message.has_value(); ++i)
        ComponentTest::pumpMessages (5);
    h.processor.onAudioFileResult = nullptr;
    EXPECT_TRUE (message.value_or ("").startsWith ("Can't play tones.wav: the file is not there")) << message.value_or ("(none)");
    // After the failure both the current and the free-play source fall back to PassThrough.
    EXPECT_EQ (settings.soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (h.processor.freePlaySoundSource(), SoundSource::PassThrough);
}

TEST_F (ImportTest, RecentFilesAreNewestFirstAtMostEightWithoutRepeats)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "RecentTest";
    options.folderName = home.folder().getFullPathName();
    options.filenameSuffix = ".settings";
    // The preferences file lives under the temporary HOME, so each run starts with no recent
    // files.
    juce::PropertiesFile preferences (home.folder().getChildFile ("recent.settings"), options);

    for (int i = 1; i <= 10; ++i)
        RecentAudioFiles::add (preferences, folder.getChildFile ("song" + juce::String (i) + ".wav"));
    // After ten adds the list holds song10 down to song3; song5 moves to the front without growing
    // the list, then removing song9 leaves seven.
    RecentAudioFiles::add (preferences, folder.getChildFile ("song5.wav"));    // chosen again
    RecentAudioFiles::remove (preferences, folder.getChildFile ("song9.wav")); // gone

    juce::StringArray names;
    for (const auto& f : RecentAudioFiles::read (preferences))
        names.add (f.getFileName());
    EXPECT_EQ (names, juce::StringArray ({ "song5.wav", "song10.wav", "song8.wav", "song7.wav", "song6.wav", "song4.wav", "song3.wav" }));

    // Kept on disk, and only absolute paths are read back.
    juce::PropertiesFile reread (home.folder().getChildFile ("recent.settings"), options);
    EXPECT_EQ (RecentAudioFiles::read (reread).size(), 7);
    // The stored value is newline-separated paths; the relative entry is dropped and only the
    // absolute one is read back.
    reread.setValue ("recentfiles", "relative/song.wav\n" + folder.getChildFile ("a.wav").getFullPathName());
    EXPECT_EQ (RecentAudioFiles::read (reread), juce::Array<juce::File> { folder.getChildFile ("a.wav") });
}

// A project reopens playing its own file; a project whose file has gone gives the message and
// the source the game starts on.
TEST_F (ImportTest, TheProjectKeepsItsFile)
{
    const auto tones = folder.getChildFile ("tones.wav");
    ASSERT_TRUE (writeAudioFile (tones, makeAudio (2.0, [] (int, int i) { return 0.3f * tone (440.0, i); })));

    juce::MemoryBlock state;
    {
        TestSupport::ProcessorHarness saved (48000.0, 480);
        ASSERT_EQ (openAndWait (saved.processor, tones), "");
        // The saved state comes from a harness that has already played the file.
        saved.processor.getStateInformation (state);
    }

    const auto restore = [&state] (TestSupport::ProcessorHarness& h)
    {
        std::optional<juce::String> message;
        h.processor.onAudioFileResult = [&] (const juce::File&, const juce::String& m) { message = m; };
        // Restoring the state reads the file again; its result arrives through the callback.
        h.processor.setStateInformation (state.getData(), (int) state.getSize());
        for (int i = 0; i < 2000 && ! message.has_value(); ++i)
            ComponentTest::pumpMessages (5);
        h.processor.onAudioFileResult = nullptr;
        return message.value_or ("(none)");
    };

    {
        TestSupport::ProcessorHarness reopened (48000.0, 480);
        EXPECT_EQ (restore (reopened), "");
        EXPECT_EQ (reopened.processor.gameSettings.soundSource.load(), SoundSource::UserFile);
        EXPECT_EQ (reopened.processor.getAudioFile(), tones);
        reopened.run (0.1);
        EXPECT_GT (toneInOutputDb (reopened, 440.0), -30.0);
    }

    {
        // A file opened as the project comes back (the standalone's command line) goes first;
        // one that cannot be played leaves the project's own file to be read after it.
        TestSupport::ProcessorHarness reopened (48000.0, 480);
        juce::StringArray messages;
        reopened.processor.onAudioFileResult = [&] (const juce::File& f, const juce::String& m) { messages.add (f.getFileName() + ": " + m); };
        // The open request comes before the state, so its failure is reported first and the
        // project's own file after it.
        reopened.processor.openAudioFile (folder.getChildFile ("gone.wav"));
        reopened.processor.setStateInformation (state.getData(), (int) state.getSize());
        for (int i = 0; i < 2000 && messages.size() < 2; ++i)
            ComponentTest::pumpMessages (5);
        reopened.processor.onAudioFileResult = nullptr;
        ASSERT_EQ (messages.size(), 2) << messages.joinIntoString (" | ");
        EXPECT_TRUE (messages[0].startsWith ("gone.wav: Can't play gone.wav: the file is not there")) << messages[0];
        // An empty message after the name means tones.wav played.
        EXPECT_EQ (messages[1], "tones.wav: ");
        EXPECT_EQ (reopened.processor.gameSettings.soundSource.load(), SoundSource::UserFile);
        reopened.run (0.1);
        EXPECT_GT (toneInOutputDb (reopened, 440.0), -30.0);
    }

    ASSERT_TRUE (tones.deleteFile());
    TestSupport::ProcessorHarness reopened (48000.0, 480);
    // With the file deleted the restore reports it missing and the source falls back to the
    // free-play source.
    EXPECT_TRUE (restore (reopened).startsWith ("Can't play tones.wav: the file is not there"));
    EXPECT_EQ (reopened.processor.gameSettings.soundSource.load(), reopened.processor.freePlaySoundSource());
}
