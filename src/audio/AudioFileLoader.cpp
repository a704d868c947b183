/*
 * Runs AudioFileImport on the loader's thread pool and hands each result back on the message
 * thread. load cancels any earlier job and numbers the new one. deliver passes on only the result
 * whose number is still the latest, so a job that ends after being superseded is ignored. The job
 * writes its progress into the loader's atomic.
 */
#include "audio/AudioFileLoader.h"

class AudioFileLoader::Job : public juce::ThreadPoolJob
{
public:
    Job (AudioFileLoader& loader, std::uint64_t number, const juce::File& f, double rate)
        : juce::ThreadPoolJob ("Import " + f.getFileName()),
          owner (&loader),
          progress (loader.progress),
          jobNumber (number),
          file (f),
          sampleRate (rate)
    {
    }

    JobStatus runJob() override
    {
        auto loaded = std::make_shared<Loaded>();
        loaded->file = file;
        loaded->result = AudioFileImport::run (file, sampleRate, [this] (float share) {
            progress.store (share, std::memory_order_relaxed);
            // Returning false once the pool asks the job to exit stops the import at its next
            // check.
            return ! shouldExit();
        });
        if (shouldExit())
            return jobHasFinished;

        if (loaded->result.ok())
        {
            try
            {
                // A second copy of the loop is made here, and its allocation can fail. On failure
                // the result becomes an error-only Result, so its audio is empty.
                loaded->copy.makeCopyOf (loaded->result.audio);
            }
            catch (const std::bad_alloc&)
            {
                loaded->result = {};
                loaded->result.error = AudioFileImport::cannotPlayMessage (file, "it does not fit in memory");
            }
        }

        // The weak reference is only read on the message thread, where the loader lives and dies.
        juce::MessageManager::callAsync ([weak = owner, number = jobNumber, loaded] {
            if (auto* loader = weak.get())
                loader->deliver (number, loaded);
        });
        return jobHasFinished;
    }

private:
    juce::WeakReference<AudioFileLoader> owner;
    std::atomic<float>& progress; // the loader outlives its pool's jobs
    const std::uint64_t jobNumber;
    const juce::File file;
    const double sampleRate;
};

AudioFileLoader::AudioFileLoader() = default;

AudioFileLoader::~AudioFileLoader()
{
    // Waits with no time limit for any running job, since the job holds a reference to progress.
    pool.removeAllJobs (true, -1);
}

void AudioFileLoader::load (const juce::File& file, double sampleRate)
{
    cancel();
    currentFile = file;
    loading = true;
    progress = 0.0f;
    // The number comes after cancel's own increment. With true, the pool deletes the job when it
    // finishes.
    pool.addJob (new Job (*this, ++jobsStarted, file, sampleRate), true);
}

void AudioFileLoader::cancel()
{
    // Asks a running job to stop without waiting for it; its result is dropped by number.
    pool.removeAllJobs (true, 0);
    // Raising the number makes deliver drop any result a cancelled job has already queued.
    ++jobsStarted;
    loading = false;
}

void AudioFileLoader::deliver (std::uint64_t jobNumber, std::shared_ptr<Loaded> loaded)
{
    if (jobNumber != jobsStarted)
        return;
    loading = false;
    progress = 1.0f;
    if (onLoaded)
        onLoaded (*loaded);
}
