#pragma once
// The number pad: the one numeric-entry dialog (guests of a desk, quantities, prices,
// surcharges). It edits one text with sixteen image buttons over a background picture: the text
// holds one point at most, and OK refuses a text that is not a number in its field's words (the
// pad stays open); any other text goes to the owner, which judges it by `typedNumber`. A pad asking for a whole number shows no
// point key (its zero key takes the point's place) and answers a keyboard's point with a message,
// so that "2.5" never silently becomes 25. It never closes itself.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ViewController.h"
#include "screens/kit/NSDialogProtocols.h"
#include "screens/kit/VirtualButton.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class UINumViewController : public ui::ViewController {
public:
    // The pad's own size; its keys are placed inside a panel of this size, centred on the screen.
    static constexpr double kPanelWidth = 320;
    static constexpr double kPanelHeight = 420;

    UINumViewController();

    // Set these before the view is first requested: building the view reads them.
    NSNumDlg* upViewController = nullptr;  // the owner; not owned, it outlives the pad
    std::string m_strNum;                  // the text being edited (the owner's preset)
    bool canFuS = false;                   // the sign key works
    bool onlyWhole = false;                // a whole number is asked for (guests, counts): no point key
    int m_tag = 0;                         // the owner's dialog tag
    std::string s_title;                   // title put into l_title when the view is built
    bool isfirst = false;                  // the preset is untouched: the next digit replaces it

    std::shared_ptr<ui::Label> label;      // the display of m_strNum
    std::shared_ptr<ui::Label> l_title;    // the title line
    std::shared_ptr<ui::ImageView> i_title;
    std::shared_ptr<ui::ImageView> im_back;
    std::shared_ptr<ui::View> m_panel;     // where the keys are drawn

    VirtualButton m_btnBS, m_btn09, m_btn08, m_btn07, m_btn06, m_btn05, m_btn04, m_btn03, m_btn02, m_btn01,
        m_btClear, m_btn00, m_btdot, m_btnOK, m_btnFuS, m_btnCancel;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void showInterface();
    void OnButtonBs();
    // Puts the text into the title line; lost when the view is not built yet (use s_title).
    void setTitle(const std::string& text);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    // A keyboard's digits, point, Backspace, Return and Escape press the keys they stand for.
    bool keyPressed(const std::string& key) override;

    // The text's value when the whole text is one number: an optional minus sign, digits with at
    // most one point, and the exponent "%g" writes for a large preset. An empty text, a lone
    // point or sign, or anything more is none.
    static std::optional<double> numberIn(std::string_view text);

    // What a typed number stands for. Each kind has its limits, the decimals its field keeps and
    // its own words of refusal; a pad told its kind refuses a text that is no number in them.
    enum class Kind {
        Any,              // no limits of its own (a desk's total)
        Price,            // a unit price: kept and sent as its text
        Discount,         // an amount taken off a bill, to the fen
        Surcharge,        // a line's manual surcharge
        SignedSurcharge,  // the same where it may be a deduction (a custom dish)
        Quantity,         // a line's quantity (the editors, a set meal's item)
        MethodCount,      // how many of a cooking method
        ReturnQuantity,   // how much of a sent line goes back
        Weight,           // what the scale gave for a weighed line
        Guests,           // the guests of a desk or an online order
    };
    Kind kind = Kind::Any;

    // A typed number checked against its kind.
    struct Typed {
        enum class Fault { None, NoNumber, TooSmall, TooLarge, TooManyDecimals, TooManyDigits };
        Fault fault = Fault::None;
        double value = 0;     // the number read, also when refused for its size or its digits
        std::string text;     // the number as a line keeps it and the servers get it ("12.5")
        std::string refusal;  // why it was refused, in its field's words
        explicit operator bool() const { return fault == Fault::None; }
    };
    // A price to the fen from 0 to 999,999; a surcharge within the same range; a quantity, a
    // method's count, a return or a weight above 0 (a weight may be 0) and below a million, to the
    // gram of a scale that weighs in kilograms (three decimals); guests a whole number from 1 to
    // 9,999, written in digits alone. A line keeps its quantities and surcharges as floats, which
    // its saved file and the requests write with six significant digits: a seventh would be lost
    // on the way, so those take six at most. A price is kept as its text and takes every digit of
    // its range.
    static Typed typedNumber(Kind kind, std::string_view text);
    // A "+" on a number its field shows as `kept`: the sum judged as if it had been typed, so that
    // a step never takes a number where its field would not ("999999" + 1, "99999.5" + 1).
    static Typed steppedNumber(Kind kind, std::string_view kept, double step);
    // The quantity a line's "+" gives it: one more, judged as the quantity field judges what is
    // typed; none after telling the waiter, in that field's words, why not.
    static std::optional<float> quantityPlusOne(float quantity);

    static constexpr int kMaxGuests = 9999;
    static constexpr double kMaxQuantity = 999999;
    static constexpr double kMaxPrice = 999999;
    // The guests in the text: a whole number from 1 to kMaxGuests; none otherwise.
    static std::optional<int> guestsIn(std::string_view text);
    // Why the guests in the text were refused: too many, with the range, else the owner's word
    // for no guests.
    static std::string guestsRefusal(std::string_view text, const std::string& noGuests);

private:
    // The keys in the order a touch is offered to them.
    std::vector<VirtualButton*> keysInOrder();
    // The digit keys, "0" first.
    std::array<VirtualButton*, 10> digitKeys();
    void pressKey(VirtualButton& key);
    void showNumber();
};
