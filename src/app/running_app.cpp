#include "app/running_app.h"

#include "model/app_model.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "platform/defaults.h"

namespace vellory {

AppModel &runningAppModel()
{
    static AppModel *model = [] {
        auto *made = new AppModel(Clock::shared(), Defaults::shared());
        made->useOwnedListener(Clock::shared());
        made->useOwnedPlayer(audio::makeBestOutput());
        return made;
    }();
    return *model;
}

} // namespace vellory
