package com.vantu.zorbi;

// Test stand-in of the app's SDK manager.
public class SDKManager {
    public static void initSDK(int type) {
        TovaActivity.record("initSDK " + type);
    }
}
