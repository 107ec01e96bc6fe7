#pragma once
// A template control from its fields in template order, for the control lists of templates.
#include "framework/DialogTemplate.h"

namespace res {

inline fw::ControlTemplate ctl(fw::ControlKind kind, int id, const char* text, int x, int y,
                               int width, int height, unsigned style = fw::StyleNone)
{
    fw::ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.style = style;
    return c;
}

}  // namespace res
