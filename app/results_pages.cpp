/*
 * Builds the summary page and the plot page and fills both from one set of trials through
 * refresh(), so that table and figure show the same choice. A new set of trials, another summary
 * and another kind of error bar all lead to refresh(), which computes everything again from the
 * trials and keeps no result. The summary's choice lives in the combo box as a key; the table, the
 * figure and the CSV export each start from that key.
 */
#include "app/results_pages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "analysis/figure_data.h"
#include "analysis/group_summary.h"
#include "analysis/participant_summary.h"
#include "analysis/summary.h"
#include "analysis/summary_choice.h"
#include "app/event_boundary.h"
#include "app/form_rows.h"
#include "app/qt_translations.h"
#include "app/results_plot.h"
#include "app/summary_table.h"
#include "export/save.h"

// The two pages are made without a parent: the caller takes them through summaryPage() and
// plotPage() and places them. The table, the plot and the controls become children of their page
// through its layout.
ResultsPages::ResultsPages(EventBoundary& boundary, QWidget* window)
    : QObject(window), boundary_(boundary), window_(window), summaryPage_(new QWidget), plotPage_(new QWidget),
      table_(new SummaryTable), plot_(new ResultsPlot), summaryChoice_(new QComboBox), barsChoice_(new QComboBox)
{
    auto* exportSummaryButton = new QPushButton(tr("集計をCSVで保存…"));
    auto* summaryLayout = new QVBoxLayout(summaryPage_);
    auto* summaryForm = new QFormLayout;
    addCaptionedRow(summaryForm, tr("表示"), {summaryChoice_});
    summaryLayout->addLayout(summaryForm);
    summaryLayout->addWidget(table_);
    summaryLayout->addWidget(exportSummaryButton, 0, Qt::AlignRight);

    auto* exportPlotButton = new QPushButton(tr("グラフを保存…"));
    auto* plotLayout = new QVBoxLayout(plotPage_);
    auto* plotForm = new QFormLayout;
    barsChoice_->addItem(tr("± 1 SE"));
    barsChoice_->addItem(tr("95% 信頼区間"));
    addCaptionedRow(plotForm, tr("誤差棒"), {barsChoice_});
    plotLayout->addLayout(plotForm);
    plotLayout->addWidget(plot_, 1);  // the room the window has goes to the plot, not above it
    plotLayout->addWidget(exportPlotButton, 0, Qt::AlignRight);

    // activated fires for the user's choice only, so the clearing and refilling of the box in
    // refresh() does not call back into refresh().
    connect(summaryChoice_, &QComboBox::activated, this, [this] {
        // The choice is remembered here and nowhere else. When a rebuilt list lacks it, the box
        // falls back to the first entry but chosen_ keeps the key, so the choice returns with its
        // participant.
        chosen_ = summaryChoice_->currentData().toString();
        refresh();
    });
    connect(barsChoice_, &QComboBox::activated, this, [this] { refresh(); });
    connect(exportSummaryButton, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(window_, tr("集計"), QString(), tr("CSV (*.csv)"));
        // The dialog returns an empty path when it is cancelled; nothing is written then.
        if (!p.isEmpty())
            exportSummary(p);
    });
    connect(exportPlotButton, &QPushButton::clicked, this, [this] {
        const QString p =
            QFileDialog::getSaveFileName(window_, tr("グラフ"), QString(), tr("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
        if (!p.isEmpty())
            exportPlot(p);
    });
}

int ResultsPages::typicalWidth() const
{
    // The left margin is counted twice, for both sides: a table of 900 with a margin of 9 gives
    // 918.
    return table_->typicalWidth() + 2 * summaryPage_->layout()->contentsMargins().left();
}

void ResultsPages::show(const std::vector<yabane::Trial>& valid)
{
    valid_ = &valid;
    refresh();
}

void ResultsPages::refresh()
{
    // The table shows no fit intervals: the bootstrap is left to the saved summary and the report,
    // off the path of every answer.
    const auto participants = yabane::summarizeParticipants(*valid_, 0);
    const auto names = yabane::participantsOf(*valid_);
    const auto choices = yabane::summaryChoices(names);
    QStringList keys;
    for (const auto& choice : choices)
        keys << QString::fromStdString(choice.key());
    QStringList present;
    for (int i = 0; i < summaryChoice_->count(); ++i)
        present << summaryChoice_->itemData(i).toString();
    // The box is refilled only when the keys differ, in content or order, so an ordinary refresh
    // leaves the user's selection and an open list alone.
    if (present != keys) {
        summaryChoice_->clear();
        for (const auto& choice : choices)
            summaryChoice_->addItem(QString::fromStdString(choice.caption(names.size()).in(interfaceLanguage())),
                                    QString::fromStdString(choice.key()));
        // indexOf() gives -1 for a key that is not in the list, or for the empty key of no choice
        // when no entry has it, and max() turns that into entry 0.
        summaryChoice_->setCurrentIndex(std::max(0, int(keys.indexOf(chosen_))));
    }
    const auto choice = yabane::SummaryChoice::fromKey(summaryChoice_->currentData().toString().toStdString())
                            .value_or(yabane::SummaryChoice{});
    // Index 1 is the second item added in the constructor; the order there and this test must
    // change together.
    const auto bars =
        barsChoice_->currentIndex() == 1 ? yabane::ErrorBars::Interval95 : yabane::ErrorBars::StandardError;
    switch (choice.kind) {
    case yabane::SummaryChoice::Kind::Group: {
        const auto group = yabane::summarizeGroup(participants);
        table_->showGroup(group);
        plot_->setFigure(yabane::groupFigure(group, participants, bars));
        break;
    }
    case yabane::SummaryChoice::Kind::Pooled: {
        const auto pooled = yabane::summarize(*valid_);
        table_->showPooled(pooled);
        plot_->setFigure(yabane::pooledFigure(pooled, bars));
        break;
    }
    case yabane::SummaryChoice::Kind::Participant: {
        const auto own = yabane::rowsOf(participants, choice.participant);
        table_->showParticipant(own);
        plot_->setFigure(yabane::participantFigure(own, bars));
        break;
    }
    }
}

// What the 集計 tab shows: the group, one participant or the pool, with the fits' intervals.
void ResultsPages::exportSummary(const QString& path)
{
    // The trials are summarized again here because the participants' rows made for the table carry
    // no fit intervals. An error thrown while computing or saving ends in the boundary, with
    // window_ as its parent.
    boundary_.run(window_, [&] {
        const auto choice = yabane::SummaryChoice::fromKey(summaryChoice_->currentData().toString().toStdString());
        const std::string csv = yabane::summaryChoiceCsv(choice.value_or(yabane::SummaryChoice{}),
                                                         yabane::summarizeParticipants(*valid_), *valid_);
        // The span only points into csv, which stays alive until saveFile() has returned.
        yabane::saveFile(path.toStdString(), std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    });
}

void ResultsPages::exportPlot(const QString& path)
{
    boundary_.run(window_, [&] { plot_->save(path); });
}
