#include "views/stripsetup.h"

#include "engine/lightengine.h"
#include "views/areapanel.h"
#include "views/mainpanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

StripSetup::StripSetup(LightEngine *engine, AreaPanel *area, MainPanel *main, QTabWidget *tabs,
                       std::function<int()> chosenLight, QObject *parent)
    : QObject(parent)
    , engine(engine)
    , area(area)
    , main(main)
    , tabs(tabs)
    , chosenLight(std::move(chosenLight))
{
    connect(area->showLedEdit, &QLineEdit::textEdited, this, [this] { typed(); });
    connect(area->zoneView, &QTableView::clicked, this, [this](const QModelIndex &cell) {
        identify(cell.row(), this->area->page);
    });
    connect(area->testPatternButton, &QPushButton::toggled, this, [this](bool on) {
        const int number = this->chosenLight();
        if (on && shownOn != 0 && shownOn != number)
            end();
        if (!this->engine->showTestPattern(number, on) && on) {
            // The lights are off: nothing to show it on.
            const QSignalBlocker quiet(this->area->testPatternButton);
            this->area->testPatternButton->setChecked(false);
            return;
        }
        shownOn = number;
        setupTab = this->area->page;
    });
    main->onPreviewClickedAt([this](const QPointF &at) { clicked(at); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(engine, &LightEngine::setupChanged, this, [this](int number) { follow(number); });
}

void StripSetup::identify(int index, QWidget *fromTab)
{
    const int number = chosenLight();
    if (shownOn != 0 && shownOn != number)
        end();
    if (!engine->identify(number, index))
        return;
    shownOn = number;
    setupTab = fromTab;
}

void StripSetup::typed()
{
    const QString text = area->showLedEdit->text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    // Cleared (or no number): the frames follow the mode again.
    identify(ok ? n - 1 : -1, area->page);
}

void StripSetup::clicked(const QPointF &at)
{
    const int index = engine->areaAt(chosenLight(), at);
    if (index >= 0)
        identify(index, tabs->currentWidget());
}

void StripSetup::tabChanged()
{
    if (setupTab && tabs->currentWidget() != setupTab)
        end();
}

void StripSetup::lightChosen()
{
    end();
}

void StripSetup::end()
{
    setupTab = nullptr;
    shownOn = 0;
    engine->endSetup();
}

void StripSetup::follow(int number)
{
    if (number != chosenLight())
        return;
    const int index = engine->identified(number);
    // The bus may have chosen it: the field and the button say what is shown.
    const QString text = index >= 0 ? QString::number(index + 1) : QString();
    if (area->showLedEdit->text().trimmed() != text && !area->showLedEdit->hasFocus())
        area->showLedEdit->setText(text);
    {
        const QSignalBlocker quiet(area->testPatternButton);
        area->testPatternButton->setChecked(engine->testPatternShown(number));
    }
    if (index < 0 && !engine->testPatternShown(number)) {
        shownOn = 0;
        setupTab = nullptr;
    }
    main->setMark(engine->areaFraction(number, index), index >= 0 ? QString::number(index + 1) : QString());
}
