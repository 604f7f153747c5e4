#pragma once

// The push service's start-up hook, called once a login has been accepted. There is nothing to set up on the
// native side: the Java side registers the device and hands its identifiers to bindBaiduPushInfo (host/).
void initBaiduPush();
