package com.vantu.zorbi;

// The renderer's and the engine's native entries, declared as the app declares them; the test drives a session
// through them as the activity's GL thread would.
public class TovaRenderer {
    static {
        System.loadLibrary("tova");
    }

    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeKeyDown(int keyCode);

    // A tap: down and up at one surface point, with a frame between.
    public static void tap(float x, float y) {
        nativeTouchesBegin(0, x, y);
        nativeRender();
        nativeTouchesEnd(0, x, y);
    }
}
