#pragma once

// A titled group of radio items with an item index. itemClicked() fires only when the user
// selects an item other than the selected one; clicking the selected item and setting the index
// from code fire nothing. The items are the group's QRadioButton children, in the order created,
// taken up by adoptItems() once the form has made them.

#include <QButtonGroup>
#include <QGroupBox>

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void adoptItems();

    // -1 when nothing is selected.
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    void itemClicked();

private:
    QButtonGroup group_;
    bool settingFromCode_ = false;
};
