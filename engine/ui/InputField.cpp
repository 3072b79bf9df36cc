/*
 * Keeps the text of a single-line entry and its focus state. SetText, typed input and Backspace
 * all pass through Apply, which filters the whole new string with Validated and raises
 * onValueChanged only if the result differs. Focus starts in ActivateInputField and ends in
 * DeactivateInputField, which raises onEndEdit. The text component is not touched by edits;
 * UiLateUpdate copies the value into it.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence starting with `lead`; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong encodings of ASCII, so they are refused.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    // Leads above 0xF4 would encode values beyond U+10FFFF.
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Code points of a string; invalid bytes are dropped.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            // Skipping one byte rather than the claimed length keeps what follows a broken lead:
            // in E2 41 the E2 is dropped and "A" survives.
            ++i;
            continue;
        }
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool IsDigit(const std::string& cp) { return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9'; }
bool IsAsciiLetter(const std::string& cp) {
    return cp.size() == 1 && ((cp[0] >= 'a' && cp[0] <= 'z') || (cp[0] >= 'A' && cp[0] <= 'Z'));
}

}  // namespace

std::string InputField::Validated(const std::string& input) const {
    std::string out;
    int count = 0;
    bool dot = false;
    for (const std::string& cp : CodePoints(input)) {
        // Only accepted characters count, so an integer field with limit 3 turns "1a234" into
        // "123".
        if (characterLimit > 0 && count >= characterLimit) break;
        if (cp == "\n" || cp == "\r") continue;  // single line
        if (cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 0x20) continue;
        switch (contentType) {
            case InputContentType::Standard: break;
            case InputContentType::IntegerNumber:
                if (!IsDigit(cp) && !(cp == "-" && count == 0)) continue;
                break;
            case InputContentType::DecimalNumber:
                if (cp == "." && !dot) {
                    // This break leaves the switch and keeps the character, while continue drops
                    // it. A second dot falls through to the digit test, so "1.2.3" becomes "1.23".
                    dot = true;
                    break;
                }
                if (!IsDigit(cp) && !(cp == "-" && count == 0)) continue;
                break;
            case InputContentType::Alphanumeric:
                if (!IsDigit(cp) && !IsAsciiLetter(cp)) continue;
                break;
        }
        out += cp;
        ++count;
    }
    return out;
}

void InputField::Apply(std::string t, bool notify) {
    std::string next = Validated(t);
    // A rejected keystroke leaves the value equal, so no event is raised for it.
    if (next == value) return;
    value = std::move(next);
    if (notify) onValueChanged.Invoke(value);
}

void InputField::SetText(std::string t) { Apply(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Apply(std::move(t), false); }

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) return;
    focused = true;
    // OnSelect leads back into this method, so an object that is already selected must not be
    // selected again.
    if (UiSystem* s = UiSystem::Of(runtime()); s && s->selectedGameObject() != gameObject()) s->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the event, so a handler that deactivates the field again returns early and
    // onEndEdit is not raised twice.
    focused = false;
    onEndEdit.Invoke(value);
}

// Text from content obeys the same limit and content type as typed text.
void InputField::Awake() { value = Validated(value); }

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
    // Input is appended at the end and the whole string is checked again, so a "-" typed after
    // "12" is dropped.
    if (focused && !readOnly && IsInteractable()) Apply(value + utf8, true);
}

void InputField::OnKey(UiKey key) {
    if (!focused) return;
    switch (key) {
        case UiKey::Backspace: {
            if (readOnly || value.empty()) return;
            // Steps back over continuation bytes to remove a whole code point: in "aé" (61 C3 A9)
            // cut moves from 2 to 1, leaving "a".
            size_t cut = value.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
            Apply(value.substr(0, cut), true);
            break;
        }
        case UiKey::Enter:
        case UiKey::Escape:
            // Clearing the selection lets OnDeselect end the edit; without a selection to clear,
            // it is ended directly. Escape keeps the typed text, just as Enter does.
            if (UiSystem* s = UiSystem::Of(runtime()); s && s->selectedGameObject() == gameObject())
                s->SetSelectedGameObject(nullptr);
            else
                DeactivateInputField();
            break;
    }
}

void InputField::UiLateUpdate(float dt) {
    Selectable::UiLateUpdate(dt);
    if (Text* t = textComponent.Get()) {
        t->SetRichText(false);  // typed text is shown as typed
        t->SetText(value);
    }
    if (Graphic* p = placeholder.Get(); p && p->enabled() != value.empty()) p->SetEnabled(value.empty());
}

}  // namespace engine
