#pragma once
#include <QString>

namespace vellory {

// The maker's own addresses, fixed when the app is built (all empty unless the build
// names them). Whatever needs a missing one leaves that route out.
struct MakerAddresses
{
    QString webHost;            // serves the updates page and the release file; may carry ":port"
    QString downloadHost;       // the second host a download link may point at
    QString feedbackAddress;    // where feedback mail goes
    QString gmailComposeHost;   // the web compose page of Gmail
    QString outlookComposeHost; // the web compose page of Outlook on the web
    QString webDomain;          // the domain named under saved year-in-review pictures

    // The built-in values; tests point them at their own servers.
    static MakerAddresses &shared();
};

// The running build as compiled in: its short version ("1.0") and its build number text.
QString builtShortVersion();
QString builtBuildNumber();

} // namespace vellory
