#pragma once
// Everything a window needs: the program object, message boxes, forms, controls,
// the grid, menus and control arrays.
#include "platform/ui/app.h"
#include "platform/ui/control.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/error.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/types.h"
