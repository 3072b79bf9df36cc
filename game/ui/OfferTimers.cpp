// The shop's timed side: timer packs that run for a fixed time (some switched by remote values), and
// the one-time offer given at the first launch and once a day. Times survive restarts in their keys
// and lose the time spent away through the offline-time event.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceClock.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/ui/IAPManager.h"

namespace {

// An empty handle is skipped, so an offer without an object in the scene can still run its timer.
void Show(const engine::Handle<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(shown);
}

}  // namespace

std::optional<IAPManager::IAP_Type> IAPManager::TypeOf(std::string_view name) {
    // recordNames and recordTypes are parallel arrays: the same index must describe the same pack
    // in both. An unknown name gives nullopt.
    for (size_t i = 0; i < RecordCount; ++i)
        if (name == recordNames[i]) return recordTypes[i];
    return std::nullopt;
}

// The key is built from the type's text, so changing that text would leave times already saved
// under the old key unread.
std::string IAPManager::TimeKey(IAP_Type type) { return PrefKey(ToString(type), "TimeLeft"); }

void IAPManager::LoadOffers() {
    oneTimeOffer_TimeLeft = Prefs().GetFloat("oneTimeOffer_TimeLeft", 0);
    oneTimeOfferActive = oneTimeOffer_TimeLeft > 0;
    Show(OneTimeOffer, oneTimeOfferActive);
    // Only the presence of the key counts, not its value. It is written together with the first
    // offer, so that offer is given once per set of saved preferences.
    if (!oneTimeOfferActive && !Prefs().HasKey("firstTimeOffer")) {
        SetupOneTimeOffer(firstOneTimeOffer);
        Prefs().SetInt("firstTimeOffer", 1);
    }

    // The two lists are cleared and filled together because CountDownOffers uses timerPackKeys[i]
    // as the key of IAP_Timer_Packs[i].
    IAP_Timer_Packs.clear();
    timerPackKeys.clear();
    for (size_t i = 0; i < RecordCount; ++i) {
        IAP_INFO* pack = &RecordAt(i);
        if (!pack->isTimerPack) continue;
        const IAP_Type type = pack->iAP_Type;
        const std::string key = TimeKey(type);
        // A missing key and a stored 0 both read as 0 below. This flag tells them apart, so that a
        // pack never started gets its initial time.
        const bool stored = Prefs().HasKey(key);
        const float t = Prefs().GetFloat(key, 0);
        pack->packTimeLeft = t;
        const bool bought = IsBought(type);
        if (pack->isRemotePack) {
            if (pack->RemotePackActive) {
                // A missing time reads as 0 and passes, so a remote pack can start the first time
                // it is switched on. A negative stored time keeps it inactive.
                pack->PackTimerActive = t >= 0 && !bought;
            } else if (t > 0) {
                pack->PackTimerActive = !bought;  // the running offer finishes its time
            } else {
                pack->PackTimerActive = false;
                pack->packTimeLeft = 0;
                // Buyable again the next time its switch is on.
                Prefs().DeleteKey(PrefKey("IAP_BOUGHT", ToString(type)));
            }
        }
        // For a pack that is not remote, the flag is used as it already stood, since only the
        // remote branch sets it.
        if (pack->PackTimerActive) {
            if (stored) {
                SetupPackOffer(type, t);
                engine::Log::Info("Loaded time for " + std::string(ToString(type)) + ": " + FloatText(t));
            } else {
                SetupPackOffer(type, pack->packInitialTime);
                engine::Log::Info("No saved time for " + std::string(ToString(type)) +
                                  ". Using Initial Time: " + FloatText(pack->packInitialTime));
            }
            IAP_Timer_Packs.push_back(pack);
            timerPackKeys.push_back(key);
        }
        // IsBought is asked again rather than reusing the earlier answer, because the remote
        // branch may have deleted the bought key in between.
        if (IsBought(type)) Show(pack->PackOffer, false);
    }
}

void IAPManager::SetupPackOffer(IAP_Type type, float seconds) {
    engine::Log::Info("Setup Pack Offer: " + std::string(ToString(type)) + " Time Left: " + FloatText(seconds));
    IAP_INFO& pack = GetIAPInfo(type);
    if (!pack.isTimerPack || IsBought(type)) return;
    pack.packTimeLeft = seconds;
    // Time that is still left is only taken over in memory and shown; it is not written to the
    // preferences here.
    if (seconds > 0) {
        Show(pack.PackOffer, true);
        return;
    }
    Show(pack.PackOffer, false);
    // With no time left the pack starts over at its full length. With 0 seconds passed in and an
    // initial time of 3600, it ends up shown, with 3600 both in memory and stored.
    SetPackTimeLeftByKey(type, GetPackInitialTime(type));
}

void IAPManager::SetPackTimeLeftByKey(IAP_Type type, float seconds) {
    IAP_INFO& pack = GetIAPInfo(type);
    if (!pack.isTimerPack || IsBought(type)) return;
    pack.packTimeLeft = seconds;
    // Memory and preferences are set together, so a restart before the next countdown step finds
    // the same time.
    Prefs().SetFloat(TimeKey(type), seconds);
    Show(pack.PackOffer, true);
}

float IAPManager::GetPackInitialTime(IAP_Type type) const {
    const IAP_INFO& pack = GetIAPInfo(type);
    if (pack.isTimerPack) return pack.packInitialTime;
    engine::Log::Error("NO INITIAL TIME FOUNDED");
    return 0;
}

void IAPManager::SetupOneTimeOffer(float seconds) {
    oneTimeOffer_TimeLeft = seconds;
    // Stored at once because RemoveTime starts from the stored value, and the countdown leaves
    // that value alone.
    Prefs().SetFloat("oneTimeOffer_TimeLeft", seconds);
    oneTimeOfferActive = true;
    Show(OneTimeOffer, true);
}

void IAPManager::EndOneTimeOffer() {
    oneTimeOfferActive = false;
    Show(OneTimeOffer, false);
    oneTimeOffer_TimeLeft = 0;
    // The stored 0 is what makes LoadOffers treat the offer as inactive at the next start.
    Prefs().SetFloat("oneTimeOffer_TimeLeft", 0);
}

void IAPManager::CountDownOffers(float dt) {
    if (oneTimeOfferActive) {
        oneTimeOffer_TimeLeft -= dt;
        UpdateTimerText(oneTimeOffer_TimeLeft, OneTimeOfferTimer.Get());
        // Checked after the text is updated, so the last update can pass a time slightly below
        // zero: 0.01 left and a step of 0.016 gives -0.006.
        if (oneTimeOffer_TimeLeft <= 0) EndOneTimeOffer();
    }
    for (size_t i = 0; i < IAP_Timer_Packs.size(); ++i) {
        IAP_INFO* pack = IAP_Timer_Packs[i];
        if (!pack->PackTimerActive) continue;
        // A pack that has run out stays in the list with its flag set, but this test stops it from
        // being counted down or hidden again.
        if (pack->packTimeLeft > 0) {
            pack->packTimeLeft -= dt;
            if (pack->packTimeLeft <= 0) {
                pack->packTimeLeft = ranOut;
                Show(pack->PackOffer, false);
            }
        }
        // Unlike the one-time offer, an active pack is stored at every step, under the key that
        // shares its index.
        Prefs().SetFloat(timerPackKeys[i], pack->packTimeLeft);
    }
}

void IAPManager::RemoveTime() {
    // When no time away was recorded this is 0, and the running offers lose nothing.
    const float away = Prefs().GetFloat("TimeSincePaused", 0);
    if (oneTimeOfferActive) {
        // From the stored time: the countdown during play does not write it.
        oneTimeOffer_TimeLeft = Prefs().GetFloat("oneTimeOffer_TimeLeft", 0) - away;
        Prefs().SetFloat("oneTimeOffer_TimeLeft", oneTimeOffer_TimeLeft);
        // A negative result may just have been stored; EndOneTimeOffer replaces it with 0.
        if (oneTimeOffer_TimeLeft <= 0) EndOneTimeOffer();
    }
    for (IAP_INFO* pack : IAP_Timer_Packs) {
        if (!pack->PackTimerActive) continue;
        // Clamping makes the exact comparison with 0 below reliable: 30 seconds left and 50 away
        // gives -20, which becomes exactly 0.
        const float left = std::max(pack->packTimeLeft - away, 0.0f);
        pack->packTimeLeft = left;
        Prefs().SetFloat(TimeKey(pack->iAP_Type), left);
        if (left == 0) {
            pack->packTimeLeft = ranOut;
            SetupPackOffer(pack->iAP_Type, ranOut);
        }
    }
}

void IAPManager::DailyOneTimeOffer() {
    const std::optional<engine::DateTime> last = engine::DeviceClock::Parse(Prefs().GetString("LastLoginDate", ""));
    const engine::DateTime now = engine::DeviceClock::LocalNow();
    // A missing or unreadable date counts as the earliest one.
    if (last && last->Date() >= now.Date()) return;
    // This replaces the time of a one-time offer that is still running; nothing is added to it.
    SetupOneTimeOffer(static_cast<float>(runtime().random().Range(dailyOfferMin, dailyOfferMax + 1)));
    Prefs().SetString("LastLoginDate", engine::DeviceClock::Format(now));
    Prefs().Save();
}

void IAPManager::Update() { CountDownOffers(engine::Time::deltaTime()); }

void IAPManager::OnApplicationPause(bool paused) {
    // Only going into the pause stores times. Coming back does nothing here, and RemoveTime takes
    // off the time away.
    if (paused) StoreOfferTimes(false);
}

void IAPManager::OnApplicationQuit() { StoreOfferTimes(true); }

void IAPManager::StoreOfferTimes(bool quitting) {
    for (const IAP_INFO* pack : IAP_Timer_Packs)
        if (pack->PackTimerActive) Prefs().SetFloat(TimeKey(pack->iAP_Type), pack->packTimeLeft);
    // The one-time offer is written only on quitting, so after a mere pause RemoveTime still
    // subtracts from the time stored earlier.
    if (quitting) Prefs().SetFloat("oneTimeOffer_TimeLeft", oneTimeOffer_TimeLeft);
}




