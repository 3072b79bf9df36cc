#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class InputContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3 };

// Single-line text entry: focused by a press, typed into through the interface system, limited to
// `characterLimit` characters (code points; 0 = no limit). Its text is shown literally, never as tags.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public ITextInputHandler {
public:
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    bool readOnly = false;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("text", value);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
        v("characterLimit", characterLimit);
        v("contentType", contentType);
        v("readOnly", readOnly);
        v("onValueChanged", onValueChanged);
        v("onEndEdit", onEndEdit);
    }

    const std::string& text() const { return value; }
    void SetText(std::string t);  // trimmed to the limit and the content type
    void SetTextWithoutNotify(std::string t);
    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UiKey key) override;
    void Awake() override;
    void UiLateUpdate(float dt) override;
    void OnDisable() override;

private:
    std::string Validated(const std::string& input) const;
    void Apply(std::string t, bool notify);

    std::string value;
    bool focused = false;
};

}  // namespace engine
