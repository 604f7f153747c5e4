package com.vantu.zorbi;

import java.util.ArrayList;
import java.util.List;

// Test stand-in of the app's activity: records what the native side asks of it, and calls the native methods as
// the real activity does.
public class TovaActivity {
    static {
        System.loadLibrary("tova");
    }

    // getActivityInstance() answers this; null stands for an activity that is gone.
    public static TovaActivity instance = new TovaActivity();
    // The next recorded call throws this message as an IllegalStateException (then it is cleared).
    public static String throwNext;
    public static int lastPageHandle;

    private static final List<String> calls = new ArrayList<>();

    static void record(String call) {
        calls.add(call);
        if (throwNext != null) {
            String message = throwNext;
            throwNext = null;
            throw new IllegalStateException(message);
        }
    }

    // The calls recorded since the last take, one per line.
    public static String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    public static Object getActivityInstance() {
        return instance;
    }

    public String getPackageName() {
        return "com.vantu.zorbi";
    }

    public void doLogin(int type, int handler) {
        record("doLogin " + type + " " + handler);
    }

    public void openPage(int kind, String orderInfo, int handle) {
        lastPageHandle = handle;
        record("openPage " + kind + " " + orderInfo + " " + handle);
    }

    public void openUmengFeedback() {
        record("openUmengFeedback");
    }

    public native void payCallback(int handle);

    public native void doBinding(String bindId, String token, int type, int handler);

    // What the payment page does when it closes.
    public static void endPage(int handle) {
        instance.payCallback(handle);
    }

    // What the social platform's login does when it comes back.
    public static void loginReturned(String bindId, String token, int type, int handler) {
        instance.doBinding(bindId, token, type, handler);
    }
}
