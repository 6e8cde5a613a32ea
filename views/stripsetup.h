// Setting a strip up by looking at it, from the window: a number typed in
// the Area tab's "Show LED", a row of its zone table or a click on the Main
// tab's preview lights that LED (or zone) alone on the chosen light, and
// "Test pattern" shows the light's test pattern (see LightEngine::identify()).
// Numbers in the window count from 1, as the zone table's rows do. What is
// shown ends when the field is cleared, the button released, the tab it
// was chosen on is left, another light is chosen or the lights go off; the
// preview marks the LED shown with its number. Nothing is stored.
#ifndef LUMIVEX_STRIPSETUP_H
#define LUMIVEX_STRIPSETUP_H

#include <QObject>
#include <QPointF>

#include <functional>

class AreaPanel;
class LightEngine;
class MainPanel;
class QTabWidget;
class QWidget;

class StripSetup : public QObject
{
public:
    // `chosenLight` gives the number of the light the tabs show.
    StripSetup(LightEngine *engine, AreaPanel *area, MainPanel *main, QTabWidget *tabs,
               std::function<int()> chosenLight, QObject *parent);

    // Another light chosen: what the one before showed ends.
    void lightChosen();

private:
    void identify(int index, QWidget *fromTab);
    void typed();
    void clicked(const QPointF &at);
    void tabChanged();
    // The field, the button and the preview's mark as the engine has them.
    void follow(int number);
    void end();

    LightEngine *engine;
    AreaPanel *area;
    MainPanel *main;
    QTabWidget *tabs;
    std::function<int()> chosenLight;
    QWidget *setupTab = nullptr;  // the tab the setup shown was chosen on
    int shownOn = 0;              // the light it is shown on
};

#endif
