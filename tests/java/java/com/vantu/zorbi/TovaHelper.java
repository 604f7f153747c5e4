package com.vantu.zorbi;

// Test stand-in of the app's helper: the network address the test sets.
public class TovaHelper {
    public static String macAddress = "0a:1b:2c:3d:4e:ff";

    public static String getMacAddress() {
        TovaActivity.record("getMacAddress");
        return macAddress;
    }
}
