/*
 * Reads the main window the way assistive technology does, through Qt's accessible interfaces, and
 * compares names, descriptions, roles, values and actions with what is on screen. The fixture
 * shows a real form for each test, and controls are looked up by their object names. Expected
 * names come mostly from the visible labels, so a label and its field must agree whatever the
 * wording. The spin editor test also drives the control through its accessible actions and checks
 * the drawn image.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/spin_edit.h"
#include "designed_controls.h"
#include "stimulus/comparison_stimulus.h"
#include "support/pixels.h"

namespace {

// Swallows errors, so no message box can open and block a test.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString&, const QString&) override {}
};

// The order of the members matters: boundary is built from reporter and form from boundary, and
// they are destroyed in reverse, so each outlives what was given it.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.create();
        form.show();
        // A fatal failure in SetUp keeps the test body from running on a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Asks for the interface anew at each call and uses it unchecked, so w must be a live widget
    // that has one.
    static QString read(QWidget* w, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(w)->text(t); }
    Reporter reporter;
    EventBoundary boundary{reporter};
    TForm1 form{boundary};
};

TEST_F(Accessibility, EveryFieldIsNamedByItsCaptionAndDescribedByItsUnit)
{
    // Each row pairs a field with the label expected as its name and the label expected as its
    // description. A null unit means that the description is not checked.
    const struct {
        QWidget* field;
        QLabel* caption;
        QLabel* unit;
    } rows[] = {
        {designed<QLineEdit>(form, "Edit9"), designed<QLabel>(form, "Label16"), designed<QLabel>(form, "Label17")},
        {designed<QLineEdit>(form, "Edit8"), designed<QLabel>(form, "Label14"), designed<QLabel>(form, "Label15")},
        {designed<QLineEdit>(form, "Edit10"), designed<QLabel>(form, "Label18"), designed<QLabel>(form, "Label19")},
        {designed<QLineEdit>(form, "Edit11"), designed<QLabel>(form, "Label20"), designed<QLabel>(form, "Label21")},
        {designed<QLineEdit>(form, "Edit2"), designed<QLabel>(form, "Label3"), designed<QLabel>(form, "Label2")},
        {designed<QLineEdit>(form, "Edit1"), designed<QLabel>(form, "Label1"), designed<QLabel>(form, "Label4")},
        {designed<QLineEdit>(form, "Edit7"), designed<QLabel>(form, "Label12"), designed<QLabel>(form, "Label13")},
        {designed<QLineEdit>(form, "Edit5"), designed<QLabel>(form, "Label8"), designed<QLabel>(form, "Label10")},
        {designed<QLineEdit>(form, "Edit6"), designed<QLabel>(form, "Label9"), designed<QLabel>(form, "Label11")},
        {designed<QLineEdit>(form, "Edit12"), designed<QLabel>(form, "Label22"), designed<QLabel>(form, "Label23")},
        {designed<SpinEdit>(form, "SpinEdit2"), designed<QLabel>(form, "Label6"), designed<QLabel>(form, "Label24")},
        {designed<SpinEdit>(form, "SpinEdit1"), designed<QLabel>(form, "Label5"), designed<QLabel>(form, "Label25")},
        {designed<QLineEdit>(form, "Edit3"), designed<QLabel>(form, "Label28"), nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(read(row.field, QAccessible::Name), row.caption->text()) << row.field->objectName().toStdString();
        if (row.unit) {
            EXPECT_EQ(read(row.field, QAccessible::Description), row.unit->text());
        }
    }
    // Three fields share one caption here, so each name is that caption plus its own colour, and
    // no single label holds the text to compare with.
    EXPECT_EQ(read(designed<QLineEdit>(form, "Edit4"), QAccessible::Name), QString::fromUtf8("色（R, G, B） 赤"));
    EXPECT_EQ(read(designed<QLineEdit>(form, "Edit13"), QAccessible::Name), QString::fromUtf8("色（R, G, B） 緑"));
    EXPECT_EQ(read(designed<QLineEdit>(form, "Edit14"), QAccessible::Name), QString::fromUtf8("色（R, G, B） 青"));
}

TEST_F(Accessibility, TheImagesAreNamedImages)
{
    for (auto [view, name] : {std::pair{designed<ImageView>(form, "Image1"), "テスト刺激"},
                              std::pair{designed<ImageView>(form, "Image2"), "比較刺激"}}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        // The role makes a screen reader announce a picture. The name has to say which of the two
        // it is.
        EXPECT_EQ(a->role(), QAccessible::Graphic);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

TEST_F(Accessibility, SpinEditorsAreSpinBoxesWithTheirValueAndStepActions)
{
    // The same interface is kept throughout the test, so it has to report the editor's current
    // value and not one stored when it was obtained.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(designed<SpinEdit>(form, "SpinEdit1"));
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    // Fatal, since the next line dereferences the pointer. The same holds for actionInterface
    // below.
    ASSERT_TRUE(a->valueInterface());
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), 120);
    EXPECT_EQ(a->text(QAccessible::Value), "120");

    QTest::mouseClick(designed<SpinEdit>(form, "SpinEdit1")->upButton(), Qt::LeftButton);
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), 121);

    ASSERT_TRUE(a->actionInterface());
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    // From 121 after the click, two increases and one decrease give 122. Using both directions
    // shows that neither action is ignored or swapped: swapped, they would give 120.
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "122");

    // The action draws the comparison as a click does.
    yabane::PlainParameters p;
    // Only length and height are set, and the other parameters keep their defaults, so the form's
    // remaining fields must still stand for those defaults. The comparison is byte for byte: an
    // action that changed the number without redrawing would fail here.
    p.setComparisonLength(122);
    p.setComparisonHeight(20);
    yabane::Canvas expected;
    yabane::drawComparisonStimulus(p, expected);
    EXPECT_TRUE(yabane::testing::sameBytes(form.comparisonImage(), expected));

    QAccessibleInterface* height = QAccessible::queryAccessibleInterface(designed<SpinEdit>(form, "SpinEdit2"));
    EXPECT_EQ(height->valueInterface()->currentValue().toInt(), 20);
    EXPECT_EQ(height->text(QAccessible::Name), designed<QLabel>(form, "Label6")->text());
}

// A screen reader finds no unnamed text field: the spin editors' own fields carry their captions.
TEST_F(Accessibility, TheSpinEditorsTextFieldsAreNamed)
{
    // The text field inside a spin editor is a widget of its own with its own accessible
    // interface, so naming the outer control does not name the field that takes the keyboard
    // focus.
    for (auto [spin, caption] : {std::pair{"SpinEdit1", "Label5"}, std::pair{"SpinEdit2", "Label6"}})
        EXPECT_EQ(read(designed<SpinEdit>(form, spin)->lineEdit(), QAccessible::Name),
                  designed<QLabel>(form, caption)->text())
            << spin;
    // findChildren searches the whole tree, so this covers the inner fields of the spin editors as
    // well as the plain ones, and a line edit added to the form later without a name fails here.
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        EXPECT_FALSE(read(edit, QAccessible::Name).isEmpty()) << edit->objectName().toStdString();
}

TEST_F(Accessibility, TheSpinButtonsAreNamed)
{
    // The expected names are the Japanese words for increase and decrease, so they tell what a
    // button does and not what it looks like.
    EXPECT_EQ(read(designed<SpinEdit>(form, "SpinEdit1")->upButton(), QAccessible::Name), QString::fromUtf8("増やす"));
    EXPECT_EQ(read(designed<SpinEdit>(form, "SpinEdit1")->downButton(), QAccessible::Name),
              QString::fromUtf8("減らす"));
}

}  // namespace
