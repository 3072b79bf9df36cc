/*
 * Covers sound playback from three sides: the server's handling of voices against a recording
 * backend, the tone generator and WAV decoder that make PCM data, and the SDL mixer backend on a
 * dummy device. With the recorder, time moves through Update(seconds), so the end of a voice
 * follows from clip length and pitch without real waiting. Helpers build clips of known length and
 * WAV bytes in memory, so the tests need no sound files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/MixerAudioBackend.h"
#include "engine/servers/audio/RecordingAudioBackend.h"
#include "engine/servers/audio/ToneGenerator.h"
#include "engine/servers/audio/WavDecoder.h"

namespace engine {
namespace {

// Length is sample count over rate: Seconds(0.5f) holds 500 samples at 1000 Hz. The samples share
// one constant value, because the tests that use these clips look at timing and volume, not at the
// wave.
std::shared_ptr<const PcmData> Seconds(float seconds, int rate = 1000) {
    PcmData pcm;
    pcm.sampleRate = rate;
    pcm.samples.assign(static_cast<size_t>(seconds * static_cast<float>(rate)), 1000);
    return std::make_shared<const PcmData>(std::move(pcm));
}

// A minimal RIFF WAVE file around 16-bit samples.
std::vector<uint8_t> MakeWav(int rate, int channels, const std::vector<int16_t>& samples, int bits = 16) {
    std::vector<uint8_t> out;
    // RIFF numbers are stored low byte first; shifting the bytes out by hand gives that order on
    // any host.
    const auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    const auto u16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const int bytesPer = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bytesPer);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(static_cast<uint16_t>(channels)); u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    u32(static_cast<uint32_t>(rate * channels * bytesPer)); u16(static_cast<uint16_t>(channels * bytesPer));
    u16(static_cast<uint16_t>(bits));
    tag("data"); u32(dataBytes);
    for (int16_t s : samples) {
        // Eight-bit WAV samples are unsigned with silence at 128, so the high byte is moved up by
        // 128: 256 becomes 129 and -32768 becomes 0.
        if (bits == 16) u16(static_cast<uint16_t>(s));
        else out.push_back(static_cast<uint8_t>((s >> 8) + 128));
    }
    return out;
}

class AudioServerTest : public ::testing::Test {
protected:
    // The server owns the backend; recorder is a borrowed pointer into it, valid while server
    // lives.
    AudioServerTest() : server(std::make_unique<RecordingAudioBackend>()) {
        recorder = server.BackendAs<RecordingAudioBackend>();
    }
    AudioServer server;
    RecordingAudioBackend* recorder;
};

TEST_F(AudioServerTest, OneShotsOfOneClipOverlapAndEndAfterTheirLength) {
    const ClipId clip = server.AddClip("hit", Seconds(0.5f));
    const VoiceId a = server.Play(clip, {});
    server.Update(0.3f);
    const VoiceId b = server.Play(clip, {});
    EXPECT_NE(a, b);
    EXPECT_TRUE(server.IsPlaying(a));
    EXPECT_TRUE(server.IsPlaying(b));
    EXPECT_EQ(server.PlayingCount(), 2u);
    server.Update(0.25f);  // a ran 0.55 s
    EXPECT_FALSE(server.IsPlaying(a));
    EXPECT_TRUE(server.IsPlaying(b));
    // Brings b to its full 0.5 s, and reaching the length must already count as the end.
    server.Update(0.25f);
    EXPECT_FALSE(server.IsPlaying(b));
    ASSERT_EQ(recorder->History().size(), 2u);
    EXPECT_EQ(recorder->CountOf("hit"), 2);
    // b was started after 0.3 s of updates, and the recorder stamps a sound with that running
    // time.
    EXPECT_NEAR(recorder->History()[1].at, 0.3, 1e-6);
}

TEST_F(AudioServerTest, PitchShortensAndLoopNeverEnds) {
    const ClipId clip = server.AddClip("step", Seconds(1));
    // The braces hold volume, pitch and loop. Pitch 2 plays the one-second clip in 0.5 s, so 0.6 s
    // is past its end.
    const VoiceId fast = server.Play(clip, {1, 2, false});
    const VoiceId looped = server.Play(clip, {1, 1, true});
    server.Update(0.6f);
    EXPECT_FALSE(server.IsPlaying(fast));
    server.Update(10);
    EXPECT_TRUE(server.IsPlaying(looped));
    server.Stop(looped);
    EXPECT_FALSE(server.IsPlaying(looped));
}

TEST_F(AudioServerTest, ListenerVolumeScalesEveryVoiceIncludingPlayingOnes) {
    const ClipId clip = server.AddClip("music", Seconds(5));
    const VoiceId v = server.Play(clip, {0.5f, 1, false});
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(v), 0.5f);
    // The listener volume is a factor on top of the voice's own volume. The 0.5 has to be
    // remembered while muted, or setting the listener back to 1 could not restore it.
    server.SetListenerVolume(0);
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(v), 0);
    const VoiceId w = server.Play(clip, {1, 1, false});
    // A voice started while muted must reach the backend already at 0, or it would be heard until
    // the next volume change.
    EXPECT_FLOAT_EQ(recorder->History().back().params.volume, 0);
    server.SetListenerVolume(1);
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(v), 0.5f);
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(w), 1);
    server.SetVolume(v, 2);  // clamped
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(v), 1);
}

TEST_F(AudioServerTest, BadRequestsAreSafe) {
    LogCapture log;
    // Failed calls return 0 as the id. The calls on voice 12345 give nothing to check; they just
    // have to return normally.
    EXPECT_EQ(server.Play(99, {}), 0u);
    EXPECT_TRUE(log.Contains("unknown clip"));
    EXPECT_EQ(server.AddClip("none", nullptr), 0u);
    server.Stop(12345);
    server.SetVolume(12345, 1);
    EXPECT_FALSE(server.IsPlaying(0));
    // Zero and NaN pitch would never end: kept audible and finite.
    const ClipId clip = server.AddClip("c", Seconds(0.1f));
    const VoiceId v = server.Play(clip, {1, 0, false});
    const VoiceId n = server.Play(clip, {1, std::numeric_limits<float>::quiet_NaN(), false});
    server.Update(5);
    EXPECT_FALSE(server.IsPlaying(v));
    EXPECT_FALSE(server.IsPlaying(n));
}

TEST_F(AudioServerTest, HistoryOfLongRunsStaysBounded) {
    const ClipId clip = server.AddClip("tick", Seconds(0.001f));
    // Goes ten past the limit so that old entries must be dropped. A clip lasts 1 ms and an update
    // 10 ms, so no voices pile up, and with ids counting up from 1 the last one is kMaxHistory +
    // 10.
    for (size_t i = 0; i < RecordingAudioBackend::kMaxHistory + 10; ++i) {
        server.Play(clip, {});
        server.Update(0.01f);
    }
    EXPECT_LE(recorder->History().size(), RecordingAudioBackend::kMaxHistory);
    EXPECT_EQ(recorder->History().back().voice, RecordingAudioBackend::kMaxHistory + 10);  // the newest kept
    EXPECT_EQ(server.PlayingCount(), 0u);
}

TEST_F(AudioServerTest, PausedRecorderHoldsItsSounds) {
    const VoiceId v = server.Play(server.AddClip("c", Seconds(0.2f)), {});
    server.SetPaused(true);
    // Five times the clip's length passes while paused, and none of it may count towards the end
    // of the voice.
    server.Update(1);
    EXPECT_TRUE(server.IsPlaying(v));
    server.SetPaused(false);
    server.Update(1);
    EXPECT_FALSE(server.IsPlaying(v));
}

TEST(ToneGenerator, LengthEnvelopeAndDistinctWaves) {
    ToneSpec spec;
    spec.duration = 0.25f;
    spec.volume = 0.5f;
    const PcmData sine = GenerateTone(spec, 8000);
    EXPECT_EQ(sine.FrameCount(), 2000);
    EXPECT_FLOAT_EQ(sine.Length(), 0.25f);
    EXPECT_EQ(sine.samples.front(), 0);  // attack starts silent
    int16_t peak = 0;
    for (int16_t s : sine.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // Half of 16-bit full scale is about 16384; the tolerance leaves room for a crest that falls
    // between two samples.
    EXPECT_NEAR(peak, 16384, 200);
    spec.waveform = Waveform::Noise;
    const PcmData noise = GenerateTone(spec, 8000);
    EXPECT_NE(noise.samples, sine.samples);
    EXPECT_EQ(GenerateTone(spec, 8000).samples, noise.samples);  // repeatable
    // A huge duration is cut to the limit and NaN gives no frames, so neither reaches the sample
    // buffer as an absurd size.
    spec.duration = 1e9f;
    EXPECT_FLOAT_EQ(GenerateTone(spec, 100).Length(), kMaxToneSeconds);
    spec.duration = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GenerateTone(spec, 100).FrameCount(), 0);
}

TEST(WavDecoder, ReadsPcmFilesIntoSixteenBit) {
    struct Case {
        int rate, channels, bits;
    };
    for (const Case c : {Case{22050, 1, 16}, Case{44100, 2, 16}, Case{8000, 1, 8}}) {
        SCOPED_TRACE(c.bits);
        // Multiples of 256 have an empty low byte and so lose nothing when MakeWav keeps just the
        // high byte for the 8-bit case. Six samples also make three whole stereo frames.
        const std::vector<int16_t> samples{0, 256, -256, 32512, -32768, 512};
        const auto bytes = MakeWav(c.rate, c.channels, samples, c.bits);
        std::string error;
        const auto pcm = DecodeWav(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->sampleRate, c.rate);
        EXPECT_EQ(pcm->channels, c.channels);
        ASSERT_EQ(pcm->samples.size(), samples.size());
        // 8-bit samples widen with SDL's own scaling: a step off at most.
        EXPECT_NEAR(pcm->samples[1], 256, 2);
        EXPECT_NEAR(pcm->samples[4], -32768, 2);
    }
}

TEST(WavDecoder, BrokenFilesFailWithAReason) {
    std::string error;
    EXPECT_FALSE(DecodeWav(nullptr, 0, error));
    EXPECT_FALSE(error.empty());
    // The RIFF and WAVE tags are right, but no fmt or data chunk follows.
    const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    error.clear();
    EXPECT_FALSE(DecodeWav(junk, sizeof junk, error));
    EXPECT_FALSE(error.empty());
    auto truncated = MakeWav(8000, 1, std::vector<int16_t>(100, 5));
    // The fmt chunk ends at byte 36, so 30 bytes cut it off in the middle.
    truncated.resize(30);
    EXPECT_FALSE(DecodeWav(truncated.data(), truncated.size(), error));
    EXPECT_FALSE(DecodeWavFile("/nonexistent/sound.wav", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The window build's mixer, on SDL's dummy driver so no sound card is needed.
TEST(MixerAudioBackend, PlaysOverlappingVoicesOnTheDummyDevice) {
    // SDL reads this variable when it starts audio, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = MixerAudioBackend::Open();
    if (!backend) GTEST_SKIP() << "no SDL audio driver";
    AudioServer server(std::move(backend));
    ToneSpec spec;
    // Even at pitch 1.5 a two-second tone lasts 1.33 s, long enough for the voices to be still
    // playing when the checks below run.
    spec.duration = 2;
    const ClipId clip = server.AddClip("tone", std::make_shared<const PcmData>(GenerateTone(spec)));
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(server.Play(clip, {0.5f, i % 2 ? 1.5f : 1.0f, false}));  // past the first 32 channels
    for (VoiceId v : voices) {
        ASSERT_NE(v, 0u);
        EXPECT_TRUE(server.IsPlaying(v));
    }
    server.Stop(voices[0]);
    EXPECT_FALSE(server.IsPlaying(voices[0]));
    EXPECT_TRUE(server.IsPlaying(voices[1]));
    server.SetListenerVolume(0.25f);
    server.Update(0.016f);
    // Forty started, one stopped.
    EXPECT_EQ(server.PlayingCount(), 39u);
}

}  // namespace
}  // namespace engine
