#pragma once
// A one-line text field. While it has the focus a real editor sits over it
// (cursor, selection, clipboard, input methods); otherwise the control draws
// its text itself. Every change the user makes raises "textchanged", Enter
// raises "return"; SetText() raises nothing.

#include <functional>
#include <memory>

#include "kit/control/label_ui.h"

namespace kit {

class CEditUI : public CLabelUI {
public:
    // Decides whether a text the user is about to produce is acceptable.
    using TextFilter = std::function<bool(std::string_view candidate)>;

    CEditUI();
    ~CEditUI() override;

    std::string_view GetClass() const override { return "Edit"; }
    void* GetInterface(std::string_view name) override;
    bool IsInteractive() const override { return true; }

    std::string GetText() const override;
    void SetText(std::string_view text) override;
    int GetMaxChar() const { return m_maxChar; }
    void SetMaxChar(int maxChar);
    bool IsNumberOnly() const { return m_numberOnly; }
    void SetNumberOnly(bool on);
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool IsPasswordMode() const { return m_password; }
    void SetPasswordMode(bool on);
    void SetPromptText(std::string_view text) { m_prompt = text; Invalidate(); }
    void SetTextFilter(TextFilter filter);
    // Decimal digits, the first character may be '-'.
    static bool SignedDigits(std::string_view candidate);

    // Selection while editing (character positions).
    void SetSel(int start, int end);
    void SetSelAll() { SetSel(0, -1); }
    bool IsEditing() const;

    void SetPos(UiRect rc, bool needInvalidate = true) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(CRenderContext& ctx) override;
    void PaintText(CRenderContext& ctx) override;

private:
    void BeginEditing();
    void EndEditing();
    void PlaceEditor();
    bool Accepts(std::string_view candidate) const;

    int m_maxChar = 255;
    bool m_numberOnly = false;
    bool m_readOnly = false;
    bool m_password = false;
    bool m_hot = false;
    std::string m_prompt;
    std::string m_normalImage;
    std::string m_hotImage;
    std::string m_focusedImage;
    std::string m_disabledImage;
    ARGB m_nativeBkColor = 0;
    TextFilter m_filter;

    struct Editor;
    std::unique_ptr<Editor> m_editor;
};

}  // namespace kit
