#pragma once

namespace vellory {

// Registers "envelope", "globe", "doc.on.doc", "checkmark" and "xmark" once.
void registerFeedbackSymbols();

} // namespace vellory
