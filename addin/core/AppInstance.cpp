// The add-in's one application object. Kept in its own unit so that tests link the
// add-in's code and build their own objects instead.
#include "QuorvaneApp.h"

namespace {
quorvane::CQuorvaneApp g_theApp;
}
