#pragma once
// What the module `tova` binds besides the host classes themselves: the few script names that gather functions
// of more than one host class. They only forward.
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "host/GamePlatform.h"
#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "toolkit/LayoutUtil.h"
#include "util/InternationalUtil.h"

// ResourceMgr as the scripts see it: the manager's functions plus the store's two audio questions.
struct ResourceMgrScript : ResourceMgr {};
