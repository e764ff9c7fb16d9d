#pragma once
// The demo page as the app shows it: a DemoBuilderPage fed from the app model, its edits sent
// to the demo edits, its play and export to the demo player and the export, kept up to date
// with the marks, the library, the waveforms and the demo player. Main thread only.
#include <QUuid>

class QWidget;

namespace vellory {

class AppModel;
class DemoBuilderPage;

DemoBuilderPage *makeDemoPage(AppModel &model, const QUuid &demoID);

} // namespace vellory
