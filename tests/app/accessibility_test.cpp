#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "app/spin_edit.h"
#include "stimulus/comparison_stimulus.h"
#include "support/pixels.h"

namespace {

struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString&, const QString&) override {}
};

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.create();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    static QString read(QWidget* w, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(w)->text(t); }
    Reporter reporter;
    TForm1 form{reporter};
};

TEST_F(Accessibility, EveryFieldIsNamedByItsCaptionAndDescribedByItsUnit)
{
    const struct {
        QWidget* field;
        QLabel* caption;
        QLabel* unit;
    } rows[] = {
        {form.Edit9, form.Label16, form.Label17},    {form.Edit8, form.Label14, form.Label15},
        {form.Edit10, form.Label18, form.Label19},   {form.Edit11, form.Label20, form.Label21},
        {form.Edit2, form.Label3, form.Label2},      {form.Edit1, form.Label1, form.Label4},
        {form.Edit7, form.Label12, form.Label13},    {form.Edit5, form.Label8, form.Label10},
        {form.Edit6, form.Label9, form.Label11},     {form.Edit12, form.Label22, form.Label23},
        {form.SpinEdit2, form.Label6, form.Label24}, {form.SpinEdit1, form.Label5, form.Label25},
        {form.Edit3, form.Label28, nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(read(row.field, QAccessible::Name), row.caption->text()) << row.field->objectName().toStdString();
        if (row.unit) {
            EXPECT_EQ(read(row.field, QAccessible::Description), row.unit->text());
        }
    }
    EXPECT_EQ(read(form.Edit4, QAccessible::Name), QString::fromUtf8("色（R, G, B） 赤"));
    EXPECT_EQ(read(form.Edit13, QAccessible::Name), QString::fromUtf8("色（R, G, B） 緑"));
    EXPECT_EQ(read(form.Edit14, QAccessible::Name), QString::fromUtf8("色（R, G, B） 青"));
}

TEST_F(Accessibility, TheImagesAreNamedImages)
{
    for (auto [view, name] : {std::pair{form.Image1, "テスト刺激"}, std::pair{form.Image2, "比較刺激"}}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        EXPECT_EQ(a->role(), QAccessible::Graphic);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

TEST_F(Accessibility, SpinEditorsAreSpinBoxesWithTheirValueAndStepActions)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form.SpinEdit1);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    ASSERT_TRUE(a->valueInterface());
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), 120);
    EXPECT_EQ(a->text(QAccessible::Value), "120");

    QTest::mouseClick(form.SpinEdit1->upButton(), Qt::LeftButton);
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), 121);

    ASSERT_TRUE(a->actionInterface());
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(form.SpinEdit1->text(), "122");

    // The action draws the comparison as a click does.
    yabane::PlainParameters p;
    p.setComparisonLength(122);
    p.setComparisonHeight(20);
    yabane::Canvas expected;
    yabane::drawComparisonStimulus(p, expected);
    EXPECT_TRUE(yabane::testing::sameBytes(form.comparisonImage(), expected));

    QAccessibleInterface* height = QAccessible::queryAccessibleInterface(form.SpinEdit2);
    EXPECT_EQ(height->valueInterface()->currentValue().toInt(), 20);
    EXPECT_EQ(height->text(QAccessible::Name), form.Label6->text());
}

TEST_F(Accessibility, TheSpinButtonsAreNamed)
{
    EXPECT_EQ(read(form.SpinEdit1->upButton(), QAccessible::Name), QString::fromUtf8("増やす"));
    EXPECT_EQ(read(form.SpinEdit1->downButton(), QAccessible::Name), QString::fromUtf8("減らす"));
}

}  // namespace
