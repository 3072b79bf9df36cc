/*
 * Plays clips through an AudioSource in a headless Runtime and checks the outcome in the recording
 * backend, whose history lists each sound that was started and with which volume, pitch and loop
 * flag. Time passes only through `rt.Step`, so clip lengths and step counts together decide which
 * voices should still be alive. The listener volume is static and outlives a test, so the fixture
 * resets it on both sides. The file tests instead point the global content path at a temporary
 * folder and use `length()` to tell whether a clip came from its WAV file or from its tone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"

namespace engine {
namespace {

// The clip names no file, so its length comes from the tone. Sources take raw pointers to it, and
// the caller keeps ownership.
std::unique_ptr<AudioClip> Tone(const std::string& id, float seconds) {
    auto c = std::make_unique<AudioClip>();
    c->SetContentId(id);
    c->tone.duration = seconds;
    return c;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // The volume is static, so a value left by another test in the same process would scale
        // the volumes expected here.
        AudioListener::SetVolume(1);
        source = rt.CreateGameObject("speaker")->AddComponent<AudioSource>();
    }
    ~AudioTest() override { AudioListener::SetVolume(1); }
    // The recorder pointer is dereferenced unchecked, so the fixture relies on the runtime having
    // been set up with a recording backend.
    RecordingAudioBackend& Recorder() { return *AudioSystem::Of(rt).recorder(); }

    Runtime rt;
    AudioSource* source;
    std::unique_ptr<AudioClip> shot = Tone("shot", 0.3f);
    std::unique_ptr<AudioClip> music = Tone("music", 2);
};

TEST_F(AudioTest, OneShotsOverlapAndAreRecordedHeadless) {
    source->volume = 0.1f;
    source->PlayOneShot(shot.get());
    rt.Step(0.1f);
    source->PlayOneShot(shot.get(), 0.5f);
    source->clip = music.get();
    source->Play();
    EXPECT_EQ(source->VoiceCount(), 3);  // nothing interrupted anything
    const auto& played = Recorder().History();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "shot");
    EXPECT_FLOAT_EQ(played[0].params.volume, 0.1f);
    // The one-shot scale multiplies the source volume: 0.1 * 0.5 = 0.05.
    EXPECT_FLOAT_EQ(played[1].params.volume, 0.05f);
    EXPECT_FALSE(played[1].params.loop);
    EXPECT_EQ(played[2].clip, "music");
    for (int i = 0; i < 3; ++i) rt.Step(0.1f);  // the first shot ended (0.3 s)
    // The second shot, which has been stepped for 0.3 s, and the music are the two left.
    EXPECT_EQ(source->VoiceCount(), 2);
    EXPECT_TRUE(source->isPlaying());
    // Two more seconds bring the music to about 2.3 s, past its length of 2 s.
    for (int i = 0; i < 20; ++i) rt.Step(0.1f);
    EXPECT_EQ(source->VoiceCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayRestartsTheClipLoopAndPitchTakeEffect) {
    source->clip = shot.get();
    source->loop = true;
    source->pitch = 1.5f;
    source->Play();
    source->Play();
    // The second Play replaces the first voice, unlike a one-shot, while the history still counts
    // both starts.
    EXPECT_EQ(source->VoiceCount(), 1);
    EXPECT_EQ(Recorder().CountOf("shot"), 2);
    EXPECT_FLOAT_EQ(Recorder().History().back().params.pitch, 1.5f);
    // Three seconds is ten times the clip length, so looping is what keeps it alive until Stop.
    for (int i = 0; i < 30; ++i) rt.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeMutesEverythingAndComesBack) {
    source->clip = music.get();
    source->Play();
    // The voice id is kept so that the volume of this same sound can be asked for after later
    // changes.
    const VoiceId voice = Recorder().History().back().voice;
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // No step lies between the call and the check: the listener volume reaches playing voices at
    // once.
    EXPECT_FLOAT_EQ(Recorder().CurrentVolume(voice), 0);
    source->PlayOneShot(shot.get());
    EXPECT_FLOAT_EQ(Recorder().History().back().params.volume, 0);
    AudioListener::SetVolume(1);
    EXPECT_FLOAT_EQ(Recorder().CurrentVolume(voice), 1);
    // Values above 1 are clamped, so 7 reads back as 1.
    AudioListener::SetVolume(7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioTest, SourceVolumeAndMuteFollowPlayingSounds) {
    source->clip = music.get();
    source->Play();
    source->PlayOneShot(music.get(), 0.5f);
    // History is in start order: entry 0 is the Play voice, entry 1 the one-shot.
    const VoiceId main = Recorder().History()[0].voice, one = Recorder().History()[1].voice;
    source->volume = 0.4f;
    // `volume` and `mute` are plain fields, so a change reaches playing voices with the next step.
    // The one-shot keeps its own scale: 0.4 * 0.5 = 0.2.
    rt.Step(0.1f);
    EXPECT_FLOAT_EQ(Recorder().CurrentVolume(main), 0.4f);
    EXPECT_FLOAT_EQ(Recorder().CurrentVolume(one), 0.2f);
    source->mute = true;
    rt.Step(0.1f);
    EXPECT_FLOAT_EQ(Recorder().CurrentVolume(main), 0);
}

TEST_F(AudioTest, DisabledSourcesStayQuietAndDisablingStopsThem) {
    source->clip = music.get();
    source->Play();
    source->PlayOneShot(shot.get());
    source->SetEnabled(false);
    // Disabling stops the main voice and the one-shot immediately, before any step.
    EXPECT_EQ(source->VoiceCount(), 0);
    LogCapture log;
    source->Play();
    source->PlayOneShot(shot.get());
    // Still the two sounds from before disabling: refused calls leave no trace in the history,
    // just a log line.
    EXPECT_EQ(Recorder().History().size(), 2u);
    EXPECT_TRUE(log.Contains("cannot play"));
    // Enabled again, so that the refusals below can come only from the missing clip.
    source->SetEnabled(true);
    source->PlayOneShot(nullptr);
    source->clip = nullptr;
    source->Play();
    EXPECT_TRUE(log.Contains("without a clip"));
    EXPECT_TRUE(log.Contains("no clip to play"));
    EXPECT_EQ(Recorder().History().size(), 2u);
    // Destroying the object silences what it played.
    source->PlayOneShot(music.get());
    rt.Destroy(source->gameObject());
    rt.Step(0.1f);
    EXPECT_EQ(AudioSystem::Of(rt).server().PlayingCount(), 0u);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* o = rt.CreateGameObject("ambience");
    // Deactivated before the component is added, so the clip and the flag are in place by the time
    // the source is first enabled.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = music.get();
    s->playOnAwake = true;
    EXPECT_EQ(Recorder().History().size(), 0u);
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, PausingTheApplicationHoldsTheSounds) {
    source->clip = shot.get();
    source->Play();
    rt.SetApplicationPaused(true);
    // One second of steps would outlast the 0.3 s shot if paused time counted.
    for (int i = 0; i < 10; ++i) rt.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    rt.SetApplicationPaused(false);
    for (int i = 0; i < 10; ++i) rt.Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

class AudioClipFileTest : public ::testing::Test {
protected:
    AudioClipFileTest() : saved(Paths::Current().content) {
        // The process id keeps test processes that run side by side out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("media_clips_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "sounds");
        Paths::Current().content = root;
    }
    ~AudioClipFileTest() override {
        Paths::Current().content = saved;
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Binary mode keeps the bytes from being translated.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::filesystem::path saved, root;
};

TEST_F(AudioClipFileTest, ReadsWavFromContentAndFallsBackToTheToneOnBadFiles) {
    // 8 kHz mono 16-bit, 800 frames = 0.1 s
    std::string wav = "RIFF";
    // WAV numbers are little-endian: 8000 is 0x1F40 and is written as 40 1F 00 00.
    const auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    const auto u16 = [&](uint16_t v) { wav.push_back(static_cast<char>(v)); wav.push_back(static_cast<char>(v >> 8)); };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header and 1600 of samples. The byte rate is 8000 frames * 2 bytes = 16000.
    u32(36 + 1600); wav += "WAVEfmt "; u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
    wav += "data"; u32(1600); wav += std::string(1600, '\x01');
    Write("sounds/beep.wav", wav);
    Write("sounds/broken.wav", "RIFF....WAVEnothing");

    AudioClip good;
    good.file = "sounds/beep.wav";
    EXPECT_FLOAT_EQ(good.length(), 0.1f);

    LogCapture log;
    AudioClip broken;
    broken.SetContentId("broken");
    broken.file = "sounds/broken.wav";
    // Differs from the other lengths in this test, so the result shows that the tone was used.
    broken.tone.duration = 0.25f;
    EXPECT_NEAR(broken.length(), 0.25f, 1e-4f);
    EXPECT_TRUE(log.Contains("AudioClip broken: cannot read \"sounds/broken.wav\""));

    AudioClip escaping;
    escaping.file = "../../etc/passwd";
    escaping.tone.duration = 0.5f;
    EXPECT_NEAR(escaping.length(), 0.5f, 1e-4f);  // never opened
    EXPECT_TRUE(log.Contains("must stay inside the content folder"));
}

TEST(AudioClipPaths, OnlyRelativePathsInsideContent) {
    struct Case {
        const char* path;
        bool safe;
    };
    // No files exist for these paths, so the path text alone decides. `sounds/..` is refused
    // although it leads back to the content folder and not above it.
    for (const Case c : {Case{"sounds/a.wav", true}, Case{"a.wav", true}, Case{"", false}, Case{"/etc/a.wav", false},
                         Case{"../a.wav", false}, Case{"sounds/../../a.wav", false}, Case{"sounds/..", false}})
        EXPECT_EQ(AudioClip::IsSafePath(c.path), c.safe) << c.path;
}

}  // namespace
}  // namespace engine
