/*
 * Implements a text field that paints its own text when idle and, while focused, covers itself
 * with a Qt QLineEdit placed on the host widget. BeginEditing creates that editor, wires its
 * validator to Accepts and its edits back into m_text, and PlaceEditor keeps it over the control
 * in scaled pixels; EndEditing copies the text back and schedules the editor's deletion. Focus and
 * mouse events in DoEvent drive that begin and end cycle. EditorKeys sends navigation and shortcut
 * keys from the editor to the window as key messages.
 */
#include "kit/control/edit_ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include "kit/core/accessible_mapping.h"
#include "kit/core/host_widget.h"
#include "kit/core/paint_manager_impl.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"
#include "kit/core/virtual_key_map.h"
#include "kit/core/window_wnd.h"

namespace kit {
namespace {

// Rejects, keystroke by keystroke, any text the control would not accept.
class FilterValidator : public QValidator {
public:
    explicit FilterValidator(const CEditUI* edit, std::function<bool(std::string_view)> accepts)
        : m_accepts(std::move(accepts)) {
        (void)edit;
    }
    // Every candidate is either accepted or rejected outright, so a keystroke that would make the
    // whole text fail Accepts is refused.
    State validate(QString& input, int&) const override {
        std::string text = input.toStdString();
        return m_accepts(text) ? Acceptable : Invalid;
    }

private:
    std::function<bool(std::string_view)> m_accepts;
};

// Keys the editor does not own go back to the window: Tab moves the focus,
// Ctrl+Tab / Ctrl+PgUp / Ctrl+PgDn change sections, Alt+key presses a shortcut.
class EditorKeys : public QObject {
public:
    explicit EditorKeys(HostWidget* host) : m_host(host) {}
    // Returning true swallows the key in the editor; only Tab or Backtab, Ctrl with Page Up or
    // Page Down, and Alt without Ctrl are taken, and everything else stays with the editor.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !m_host || !m_host->Window()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers();
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const bool page = k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown;
        const bool ctrl = mods & Qt::ControlModifier;
        const bool alt = mods & Qt::AltModifier;
        if (!tab && !(ctrl && page) && !(alt && !ctrl)) return false;
        LPARAM l = 1;
        // Backtab counts as Shift+Tab even when Qt reports no Shift modifier.
        if ((mods & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab) l |= KEYSTATE_SHIFT;
        if (ctrl) l |= KEYSTATE_CONTROL;
        if (alt) l |= KEYSTATE_ALT;
        const UINT vk = tab ? VK_TAB : VirtualKeyFromQt(k->key(), k->nativeVirtualKey(), false);
        // A key with no virtual key mapping is left to the editor.
        if (!vk) return false;
        m_host->Window()->SendMessage(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, l);
        return true;
    }

private:
    QPointer<HostWidget> m_host;
};

// The lead byte gives each character's length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
// otherwise four. For example, "aéb" with maxChars 2 stops after 'a' and the two bytes of 'é',
// giving "aé"; the min keeps a truncated final sequence within the string.
std::string_view Utf8Prefix(std::string_view s, int maxChars) {
    // Cut at a character boundary so a multibyte character is never split.
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < maxChars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        i += len;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}

}  // namespace

// QPointer members become null when Qt deletes the objects, so checks on them also cover deletion
// from elsewhere.
struct CEditUI::Editor {
    QPointer<QLineEdit> line;
    QPointer<EditorKeys> keys;
};

CEditUI::CEditUI() : m_editor(std::make_unique<Editor>()) {
    m_textStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = {8, 0, 8, 0};
}

CEditUI::~CEditUI() {
    if (QLineEdit* line = m_editor->line) {
        // Its callbacks and its validator point at this control: cut them
        // before it goes (hiding it, now or with its window, asks the validator).
        line->disconnect();
        line->setValidator(nullptr);
        line->hide();
        line->deleteLater();
    }
    if (m_editor->keys) m_editor->keys->deleteLater();
}

void* CEditUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Edit")) return this;
    return CLabelUI::GetInterface(name);
}

// Allows digits with an optional leading minus: "-12" passes, "1-2" fails, and both "" and "-"
// pass.
bool CEditUI::SignedDigits(std::string_view candidate) {
    for (size_t i = 0; i < candidate.size(); ++i) {
        char c = candidate[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '-' && i == 0) continue;
        return false;
    }
    return true;
}

// The number-only rule rejects '-', so it also refuses negative input that a signed-digits filter
// would allow. A missing filter accepts everything else.
bool CEditUI::Accepts(std::string_view candidate) const {
    if (m_numberOnly)
        for (char c : candidate)
            if (c < '0' || c > '9') return false;
    return !m_filter || m_filter(candidate);
}

// While the editor is open its text is live; otherwise the stored text is returned.
std::string CEditUI::GetText() const {
    if (m_editor->line) return m_editor->line->text().toStdString();
    return CLabelUI::GetText();
}

// Text is clipped to m_maxChar characters before storing. The editor is only updated when its text
// differs, which keeps the user's cursor and selection intact on a same-text set.
void CEditUI::SetText(std::string_view text) {
    std::string clipped(Utf8Prefix(text, m_maxChar));
    m_text = clipped;
    if (m_editor->line) {
        QString q = QString::fromStdString(clipped);
        if (m_editor->line->text() != q) {
            // The user's cursor stays where it was as far as the new text allows.
            int cursor = m_editor->line->cursorPosition();
            m_editor->line->setText(q);
            m_editor->line->setCursorPosition(std::min<int>(cursor, static_cast<int>(q.size())));
        }
    }
    Invalidate();
}

// Zero or negative limits become 255.
void CEditUI::SetMaxChar(int maxChar) {
    m_maxChar = maxChar > 0 ? maxChar : 255;
    if (m_editor->line) m_editor->line->setMaxLength(m_maxChar);
}

void CEditUI::SetNumberOnly(bool on) { m_numberOnly = on; }
void CEditUI::SetReadOnly(bool on) {
    m_readOnly = on;
    if (m_editor->line) m_editor->line->setReadOnly(on);
}
void CEditUI::SetPasswordMode(bool on) {
    m_password = on;
    if (m_editor->line) m_editor->line->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    Invalidate();
}
void CEditUI::SetTextFilter(TextFilter filter) { m_filter = std::move(filter); }

// An end that is negative or past the text selects to the end, and start is clamped into 0..end:
// SetSel(3, -1) on "hello" selects "lo". Has no effect unless editing.
void CEditUI::SetSel(int start, int end) {
    if (!m_editor->line) return;
    int size = static_cast<int>(m_editor->line->text().size());
    if (end < 0 || end > size) end = size;
    start = std::clamp(start, 0, end);
    m_editor->line->setSelection(start, end - start);
}

bool CEditUI::IsEditing() const { return !m_editor->line.isNull(); }

void CEditUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    // Setting "signeddigits" false installs an empty filter, which also removes any filter set
    // earlier.
    if (is("maxchar")) SetMaxChar(ParseInt(value));
    else if (is("numberonly")) SetNumberOnly(ParseBool(value));
    else if (is("signeddigits")) SetTextFilter(ParseBool(value) ? TextFilter(&CEditUI::SignedDigits) : TextFilter());
    else if (is("readonly")) SetReadOnly(ParseBool(value));
    else if (is("password")) SetPasswordMode(ParseBool(value));
    else if (is("prompttext") || is("tipvalue")) SetPromptText(value);
    else if (is("normalimage")) m_normalImage = value;
    else if (is("hotimage")) m_hotImage = value;
    else if (is("focusedimage")) m_focusedImage = value;
    else if (is("disabledimage")) m_disabledImage = value;
    else if (is("nativebkcolor")) m_nativeBkColor = ParseColor(value).value_or(0);
    else CLabelUI::SetAttribute(name, value);
}

// Returns early when already editing, read-only, or not attached to a window with a host widget.
// The editor is parented to the host, so its geometry is in host pixels.
void CEditUI::BeginEditing() {
    if (m_editor->line || m_readOnly || !m_manager || !m_manager->GetWindow()) return;
    HostWidget* host = m_manager->GetWindow()->GetHostWidget();
    if (!host) return;
    auto* line = new QLineEdit(host);
    m_editor->line = line;
    line->setFrame(false);
    line->setAttribute(Qt::WA_InputMethodEnabled, true);
    line->setMaxLength(m_maxChar);
    line->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
    // The validator is parented to the editor and goes with it.
    auto* validator = new FilterValidator(this, [this](std::string_view t) { return Accepts(t); });
    validator->setParent(line);
    line->setValidator(validator);
    line->setText(QString::fromStdString(m_text));
    // While it is open, the editor is what a screen reader meets: it carries
    // the control's name and identifier.
    line->setAccessibleName(accessibility::NameOf(*this));
    line->setAccessibleDescription(QString::fromStdString(m_name));
    ARGB color = CurrentTextColor();
    // Without a native background colour the editor is transparent, so the painted body shows
    // through.
    ARGB bk = m_nativeBkColor ? m_nativeBkColor : 0;
    line->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; selection-background-color: %3; "
                                       "selection-color: #ffffff; border: none; padding: 0px; }")
                            .arg(bk ? QColor::fromRgba(bk).name(QColor::HexArgb) : QStringLiteral("transparent"))
                            .arg(QColor::fromRgba(color).name(QColor::HexArgb))
                            .arg(QColor::fromRgba(theme::kAccent).name(QColor::HexArgb)));
    auto* keys = new EditorKeys(host);
    keys->setParent(line);
    m_editor->keys = keys;
    line->installEventFilter(keys);
    // Callbacks use the editor as their context, so Qt drops them when it is deleted. textEdited
    // fires only for user edits, so SetText does not raise "textchanged".
    QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& text) {
        m_text = text.toStdString();
        SendNotify(DUI_MSGTYPE_TEXTCHANGED);
    });
    QObject::connect(line, &QLineEdit::returnPressed, line, [this] { SendNotify(DUI_MSGTYPE_RETURN); });
    PlaceEditor();
    line->show();
    // Selecting all on entry means the first keystroke replaces the whole value.
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    Invalidate();
}

void CEditUI::EndEditing() {
    QLineEdit* line = m_editor->line;
    if (!line) return;
    m_text = line->text().toStdString();
    // Cleared before hiding, so anything the hide triggers sees the control as no longer editing
    // and a nested EndEditing returns at once.
    m_editor->line = nullptr;
    line->hide();
    // It may outlive this control until its deferred deletion.
    line->setValidator(nullptr);
    // The editor may be the object whose event is being handled right now.
    line->deleteLater();
    // Focus returns to the host so the window receives keys again.
    if (QWidget* host = line->parentWidget()) host->setFocus(Qt::OtherFocusReason);
    Invalidate();
}

// Places the editor over the padded text area, shrunk vertically by the border width (at least 1),
// then scaled. For example, a 100 by 30 item with padding 8,0,8,0 and no border gives 84 by 28,
// which is 126 by 42 pixels at scale 150. The font's pixel size is scaled and rounded, with a
// minimum of 1.
void CEditUI::PlaceEditor() {
    QLineEdit* line = m_editor->line;
    if (!line || !m_manager) return;
    const double s = m_manager->GetScale() / 100.0;
    UiRect r = m_rcItem;
    r.Deflate(m_rcTextPadding);
    int inset = std::max(1, m_borderSize);
    r.top += inset;
    r.bottom -= inset;
    QFont font = m_manager->GetImpl().Font(m_manager->ResolveFont(m_font));
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * s + 0.5)));
    line->setFont(font);
    line->setGeometry(static_cast<int>(r.left * s), static_cast<int>(r.top * s), static_cast<int>(r.GetWidth() * s),
                      static_cast<int>(r.GetHeight() * s));
    Qt::Alignment align = (m_textStyle & DT_CENTER) ? Qt::AlignHCenter : (m_textStyle & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    line->setAlignment(align | Qt::AlignVCenter);
}

// Keeps an open editor aligned after every layout change.
void CEditUI::SetPos(UiRect rc, bool needInvalidate) {
    CLabelUI::SetPos(rc, needInvalidate);
    PlaceEditor();
}

// Focus in starts editing after the base handles it; focus out ends editing first, so m_text is
// current before the base sees the event.
void CEditUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            CLabelUI::DoEvent(event);
            if (IsEnabledInTree()) BeginEditing();
            return;
        case UIEVENT_KILLFOCUS:
            EndEditing();
            CLabelUI::DoEvent(event);
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A click starts editing when the control has no editor yet; the press is not passed
            // to the base.
            if (IsEnabledInTree() && !m_editor->line) BeginEditing();
            return;
        case UIEVENT_MOUSEENTER:
            m_hot = true;
            Invalidate();
            break;
        case UIEVENT_MOUSELEAVE:
            m_hot = false;
            Invalidate();
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

// Image priority is disabled, focused, hot, then normal. Without an image, and only when the
// control has no background colour or image, it draws the themed field; the themed outline is
// drawn only when no border size is set, 2 units wide when focused.
void CEditUI::PaintStatusImage(CRenderContext& ctx) {
    const bool enabled = IsEnabledInTree();
    const std::string* image = &m_normalImage;
    if (!enabled && !m_disabledImage.empty()) image = &m_disabledImage;
    else if (m_focused && !m_focusedImage.empty()) image = &m_focusedImage;
    else if (m_hot && !m_hotImage.empty()) image = &m_hotImage;
    if (!image->empty()) {
        ctx.DrawImage(m_rcItem, *image);
        return;
    }
    if (m_bkColor != 0 || !m_bkImage.empty()) return;
    const int radius = m_borderRound ? m_borderRound : theme::kRadius;
    ctx.FillRoundRect(m_rcItem, radius, enabled ? theme::kSurfacePushed : theme::kSurfaceDisabled);
    ARGB border = m_focused && enabled ? theme::kAccent : (m_hot && enabled ? theme::kBorderHot : theme::kBorder);
    if (m_borderSize == 0) ctx.DrawRect(m_rcItem, m_focused ? 2 : 1, border, radius);
}

void CEditUI::PaintText(CRenderContext& ctx) {
    // While editing, only the editor draws text, so nothing shows twice.
    if (m_editor->line) return;  // the editor shows the text
    // The prompt appears only while the stored text is empty.
    if (m_text.empty()) {
        UiRect rc = m_rcItem;
        rc.Deflate(m_rcTextPadding);
        if (!m_prompt.empty()) ctx.DrawText(rc, m_prompt, theme::kTextDim, m_font, m_textStyle);
        return;
    }
    UiRect rc = m_rcItem;
    rc.Deflate(m_rcTextPadding);
    // One '*' is shown per UTF-16 unit of the text, so "é" shows one star while a character
    // outside the basic plane shows two.
    std::string shown = m_password ? std::string(QString::fromStdString(m_text).size(), '*') : m_text;
    ctx.DrawText(rc, shown, CurrentTextColor(), m_font, m_textStyle | DT_END_ELLIPSIS);
}

}  // namespace kit
