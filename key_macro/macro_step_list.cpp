/*
 * Parses a row caption's brace markup into gap, icon and text pieces and draws them, and supplies
 * the step list that holds such rows. ParseCaptionMarkup is the one reader of the markup. Painting
 * walks its pieces left to right, advancing an x position by each gap, icon and measured text, and
 * PlainText keeps only the text pieces. The list refuses rows other than text label rows and
 * rebuilds its rows from captions while keeping selection and scroll. It also turns wheel notches
 * into a timer-driven glide through SmoothScroll.
 */
#include "key_macro/macro_step_list.h"

#include <charconv>

namespace key_macro {

namespace {

// Timer ids below the kit's own.
constexpr kit::UINT kGlideTimer = 0x4D4C0001u;

bool ReadInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, while "12a" and "" fail.
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t end = text.find(' ', at);
        // With no space left, the rest of the text is the last word.
        if (at < text.size()) words.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return words;
}

// The piece a brace group stands for, or nothing when it is none we know.
std::optional<CaptionPiece> BracePiece(std::string_view inside) {
    const std::vector<std::string_view> words = Words(inside);
    CaptionPiece piece;
    // "{x 4}" gives a 4-pixel gap; a negative size is refused and the group stays as text.
    if (words.size() == 2 && words[0] == "x" && ReadInt(words[1], piece.size) && piece.size >= 0) {
        piece.kind = CaptionPiece::Gap;
        return piece;
    }
    // "{i file 18 2}" gives icon 2 of a strip of 18-pixel icons; the file name is one word, so it
    // can hold no space.
    if (words.size() == 4 && words[0] == "i" && ReadInt(words[2], piece.size) && piece.size > 0 &&
        ReadInt(words[3], piece.index) && piece.index >= 0) {
        piece.kind = CaptionPiece::Icon;
        piece.text = std::string(words[1]);
        return piece;
    }
    return std::nullopt;
}

}  // namespace

std::vector<CaptionPiece> ParseCaptionMarkup(std::string_view markup) {
    std::vector<CaptionPiece> pieces;
    auto addText = [&](std::string_view text) {
        if (text.empty()) return;
        // Text next to text is merged: "a{b}c" gives the single text piece "a{b}c", since "{b}" is
        // no known group.
        if (!pieces.empty() && pieces.back().kind == CaptionPiece::Text)
            pieces.back().text += text;
        else
            pieces.push_back({CaptionPiece::Text, 0, 0, std::string(text)});
    };
    std::size_t at = 0;
    while (at < markup.size()) {
        const std::size_t open = markup.find('{', at);
        // An opening brace with no closing one after it is left, with everything after it, as
        // plain text.
        if (open == std::string_view::npos) break;
        const std::size_t close = markup.find('}', open);
        if (close == std::string_view::npos) break;
        addText(markup.substr(at, open - at));
        if (auto piece = BracePiece(markup.substr(open + 1, close - open - 1)))
            pieces.push_back(*piece);
        else
            addText(markup.substr(open, close - open + 1));
        at = close + 1;
    }
    // Whatever follows the last group, or an unclosed brace, becomes the final text.
    addText(markup.substr(std::min(at, markup.size())));
    return pieces;
}

// ---- Row ------------------------------------------------------------------

std::string MacroStepRowUI::PlainText() const {
    std::string text;
    for (const CaptionPiece& piece : ParseCaptionMarkup(GetText()))
        if (piece.kind == CaptionPiece::Text) text += piece.text;
    return text;
}

void MacroStepRowUI::DoPaint(kit::CRenderContext& ctx, const kit::UiRect& rcPaint) {
    if (m_rcItem.Intersect(rcPaint).IsEmpty()) return;
    PaintRowBackground(ctx, m_rcItem);
    PaintBkColor(ctx);
    const kit::TListInfoUI* info = m_owner ? m_owner->GetListInfo() : nullptr;
    kit::UiRect rc = m_rcItem;
    rc.Deflate(info ? info->rcTextPadding : m_rcTextPadding);
    // A row's own text colour is used only while the row is not selected; otherwise the list's
    // colour for the row's state is used.
    const kit::ARGB colour = m_textColor && !m_selected ? m_textColor : RowTextColor(info, IsEnabledInTree());
    const int font = m_font >= 0 ? m_font : (info ? info->nFont : -1);
    int x = rc.left;
    for (const CaptionPiece& piece : ParseCaptionMarkup(GetText())) {
        switch (piece.kind) {
            case CaptionPiece::Gap:
                x += piece.size;
                break;
            case CaptionPiece::Icon: {
                // The icon sits centred in the row; dest is relative to the row.
                const int left = x - m_rcItem.left;
                // Example: a 30-pixel row with 18-pixel icons gives a top of 6; icon 2 is taken
                // from x 36 to 54 of the strip.
                const int top = (m_rcItem.GetHeight() - piece.size) / 2;
                const int from = piece.index * piece.size;
                kit::ImageDescription icon;
                icon.file = piece.text;
                icon.source = kit::UiRect{from, 0, from + piece.size, piece.size};
                icon.dest = kit::UiRect{left, top, left + piece.size, top + piece.size};
                ctx.DrawImage(m_rcItem, icon);
                x += piece.size;
                break;
            }
            case CaptionPiece::Text: {
                kit::UiRect textRect{x, rc.top, rc.right, rc.bottom};
                ctx.DrawText(textRect, piece.text, colour, font,
                             kit::DT_SINGLELINE | kit::DT_VCENTER | kit::DT_LEFT | kit::DT_END_ELLIPSIS);
                // Without a manager no text can be measured, so any later pieces start at the same
                // x.
                if (m_manager) x += m_manager->MeasureText(piece.text, font).cx;
                break;
            }
        }
    }
    PaintBorder(ctx);
}

// ---- List -----------------------------------------------------------------

void* MarcoListUI::GetInterface(std::string_view name) {
    if (kit::EqualsNoCase(name, "MarcoList")) return this;
    return CListUI::GetInterface(name);
}

kit::CControlUI* MarcoListUI::Add(std::unique_ptr<kit::CControlUI> control) {
    // A refused control is not kept: the unique pointer frees it on return.
    if (!control || !dynamic_cast<kit::CListLabelElementUI*>(control.get())) return nullptr;
    return CListUI::Add(std::move(control));
}

kit::CControlUI* MarcoListUI::AddAt(std::unique_ptr<kit::CControlUI> control, int index) {
    if (!control || !dynamic_cast<kit::CListLabelElementUI*>(control.get())) return nullptr;
    return CListUI::AddAt(std::move(control), index);
}

void MarcoListUI::ShowRows(const std::vector<std::string>& captions) {
    const kit::UiSize position = GetScrollPos();
    const int selected = GetCurSel();
    RemoveAll();
    for (const std::string& caption : captions) {
        auto row = std::make_unique<MacroStepRowUI>();
        row->SetText(caption);
        Add(std::move(row));
    }
    // The old selection is restored only when that row still exists.
    if (selected >= 0 && selected < GetCount()) SelectItem(selected, false, false);
    // The scroll position is set last, after the rows have been rebuilt.
    SetScrollPos(position);
}

void MarcoListUI::DoEvent(kit::TEventUI& event) {
    if (event.Type == kit::UIEVENT_SCROLLWHEEL && IsEnabledInTree()) {
        // A wheel message whose wParam is zero is passed to Notch as true; the base list's own
        // wheel scrolling is not run.
        scroll_.Notch(event.wParam == 0);
        if (m_manager) m_manager->SetTimer(this, kGlideTimer, SmoothScroll::kTickMilliseconds);
        return;
    }
    if (event.Type == kit::UIEVENT_TIMER && event.wParam == kGlideTimer) return Tick();
    CListUI::DoEvent(event);
}

void MarcoListUI::Tick() {
    const kit::UiSize position = GetScrollPos();
    const kit::UiSize range = GetScrollRange();
    const auto moved = scroll_.Tick([&](int delta) {
        // The glide may move only while the position, read before this step, still has room in the
        // step's direction: upward above 0, downward below the range.
        return delta < 0 ? position.cy > 0 : position.cy < range.cy;
    });
    // With no move left the glide timer is killed, so it ticks no more until the next wheel notch.
    if (!moved) {
        if (m_manager) m_manager->KillTimer(this, kGlideTimer);
        return;
    }
    SetScrollPos({position.cx, position.cy + *moved});
}

}  // namespace key_macro
