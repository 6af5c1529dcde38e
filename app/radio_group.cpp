/*
 * Holds the radio buttons in an exclusive button group and tells the user's selections from those
 * made in code by a flag that setItemIndex() raises around its change. Before adoptItems() has
 * run, the index is -1.
 */
#include "app/radio_group.h"

#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent)
{
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !settingFromCode_)
            emit itemClicked();
    });
}

void RadioGroup::adoptItems()
{
    // Calling this again adds only new buttons: after three (0 to 2), the next gets 3.
    for (auto* button : findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (group_.id(button) == -1)
            group_.addButton(button, static_cast<int>(group_.buttons().size()));
}

int RadioGroup::itemIndex() const
{
    return group_.checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    settingFromCode_ = true;
    if (QAbstractButton* button = group_.button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = group_.checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that moment.
        group_.setExclusive(false);
        checked->setChecked(false);
        group_.setExclusive(true);
    }
    settingFromCode_ = false;
}
