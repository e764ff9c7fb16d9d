/*
 * Builds the welcome screen and hands the folder the user picks to the model. A click on the
 * access button runs the shared folder chooser and passes its answer on; the model's changed
 * signal runs follow(), which shows or hides the problem line. The chooser belongs to no single
 * view: it is one replaceable function for the whole process.
 */
#include "app/first_run/welcome_view.h"
#include "ui/import/import_places.h"

#include "app/first_run/brand_picture.h"
#include "app/first_run/first_run_heading.h"
#include "app/first_run/first_run_row.h"
#include "app/first_run/ink_text.h"
#include "app/recordings_folder_picker.h"
#include "model/app_model.h"
#include <qcoro/qcorotask.h>
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/interface_scale.h"

#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// Made on first use and returned by reference, so that setFolderChooser() can replace it in place.
// It is read at each click, so a replacement also reaches screens that are already open.
WelcomeView::FolderChooser &chooser()
{
    static WelcomeView::FolderChooser current = [](QWidget *parent) { return chooseRecordingsFolder(parent); };
    return current;
}

} // namespace

void WelcomeView::setFolderChooser(FolderChooser choose)
{
    // An empty function brings back the folder picker, so the stored chooser can be called without
    // a check.
    chooser() = choose ? std::move(choose) : [](QWidget *parent) { return chooseRecordingsFolder(parent); };
}

WelcomeView::WelcomeView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_access(new BrandButton(QStringLiteral("Give access to Voice Memos"), BrandButton::Style::primary)),
      m_message(new InkText(QString(), Face::instrumentSansRegular, 13, 0.75))
{
    setObjectName(QStringLiteral("WelcomeView"));
    QVBoxLayout *column = makeFirstRunRow(this, new BrandPicture(QStringLiteral("Robot"), 400 * interfaceScale()), 440, 22);
    column->addWidget(new FirstRunHeading(QStringLiteral("Let's find your voice memos.")));
    auto *body = new InkText(QStringLiteral("Vellory reads your recordings. It never changes, moves or uploads them."),
                             Face::instrumentSansRegular, 18);
    body->setObjectName(QStringLiteral("body"));
    body->setLineSpacing(5);
    column->addWidget(body);
    m_access->setToolTip(QStringLiteral("Choose your Voice Memos folder"));
    filmMark(m_access, "welcome:access");
    // 8 × s more room above the button.
    auto *above = new QWidget;
    column->addWidget(above);
    column->addWidget(m_access, 0, Qt::AlignLeft);
    // Memos kept elsewhere come in through the import sheet.
    auto *elsewhere = new ImportElsewhereLink(m_model);
    column->addWidget(elsewhere, 0, Qt::AlignLeft);
    column->addWidget(m_message);
    const auto rescale = [above] { above->setFixedHeight(int(std::lround(8 * interfaceScale()))); };
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, rescale);
    rescale();

    connect(m_access, &QAbstractButton::clicked, this, [this] {
        // A cancelled choice leaves the screen as it was.
        const std::optional<QString> folder = chooser()(window());
        // The model is looked at only after the chooser returns, since it may have been destroyed
        // while the choice was open.
        if (folder && m_model)
            m_model->useChosenFolder(*folder);
    });
    if (model)
        connect(model, &AppModel::changed, this, &WelcomeView::follow);
    follow();
}

void WelcomeView::follow()
{
    const std::optional<QString> message = m_model ? m_model->message() : std::nullopt;
    m_message->setText(message.value_or(QString()));
    // Hidden and not just emptied: an InkText without words still asks for the height of a line.
    // Without a model there is no message and the line stays hidden.
    m_message->setVisible(message.has_value());
}

} // namespace vellory
