// Everything an add-in needs of the toolkit.
#pragma once

#include "qv/xl/XlCall.h"
#include "qv/xll/Registration.h"
#include "qv/xll/Services.h"
#include "qv/xll/XlValue.h"
#include "qv/xll/XllApp.h"
