/*
 * Clicks real radio buttons inside a RadioGroup and sets its index from code, counting itemClicked
 * to tell the two apart. Each test builds its own Group, with item 0 checked and the count at
 * zero.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "app/radio_group.h"

namespace {

struct Group {
    RadioGroup group;
    QRadioButton* items[3];
    int clicks = 0;
    Group()
    {
        for (int i = 0; i < 3; ++i) {
            // The group is the buttons' parent and deletes them.
            items[i] = new QRadioButton(QString::number(i), &group);
            items[i]->setGeometry(5, 5 + 25 * i, 100, 22);
        }
        // Checked before the handler is connected, so the starting choice adds nothing to clicks.
        items[0]->setChecked(true);
        group.adoptItems();
        QObject::connect(&group, &RadioGroup::itemClicked, [this] { ++clicks; });
        group.resize(120, 100);
        group.show();
    }
};

TEST(RadioGroup, ClickFiresOnlyForAnotherItem)
{
    Group g;
    EXPECT_EQ(g.group.itemIndex(), 0);
    // The point is in the button's own coordinates: 11 is half of its height of 22, and 6 is near
    // its left end.
    QTest::mouseClick(g.items[0], Qt::LeftButton, {}, QPoint(6, 11));
    EXPECT_EQ(g.clicks, 0);
    QTest::mouseClick(g.items[2], Qt::LeftButton, {}, QPoint(6, 11));
    EXPECT_EQ(g.group.itemIndex(), 2);
    EXPECT_EQ(g.clicks, 1);
    QTest::mouseClick(g.items[2], Qt::LeftButton, {}, QPoint(6, 11));
    EXPECT_EQ(g.clicks, 1);
}

TEST(RadioGroup, SettingTheIndexFromCodeFiresNothing)
{
    Group g;
    g.group.setItemIndex(1);
    EXPECT_EQ(g.group.itemIndex(), 1);
    g.group.setItemIndex(-1);
    EXPECT_EQ(g.group.itemIndex(), -1);
    EXPECT_EQ(g.clicks, 0);
}

}  // namespace
