/*
 * Defines the bundle identifier, its text taken from a macro.
 */
#include "platform/app_identity.h"

const char vellory::kBundleIdentifier[] = VELLORY_BUNDLE_IDENTIFIER;
