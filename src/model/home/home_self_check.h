#pragma once
// Home's built-in check of its rules and wording, run by the self-check harness.
namespace vellory {
bool homeTopSelfCheck();
} // namespace vellory
