/*
 * Builds the model in a static's initialiser, which runs once even when first calls race, and
 * holds it by plain pointer, so static destruction at exit leaves it alone.
 */
#include "app/running_app.h"

#include "model/app_model.h"
#include "model/owned_listener.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "platform/defaults.h"

namespace vellory {

AppModel &runningAppModel()
{
    static AppModel *model = [] {
        Clock &clock = Clock::shared();
        return new AppModel(clock, Defaults::shared(), AppServices::standard(), OwnedListener::forApp(clock),
                            std::make_unique<OwnedPlayer>(audio::makeBestOutput(), clock), AppStores::process());
    }();
    return *model;
}

} // namespace vellory
