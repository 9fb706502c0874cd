/*
 * Declares RunMain, which takes main-style arguments and returns an int.
 */
#pragma once

namespace vw {
int RunMain(int argc, char** argv);
}
