// Loads the library named by the first argument into this JVM (which runs its JNI_OnLoad), then makes the JVM
// take the paths that use SIGSEGV on purpose: allocation and an implicit null check.
public class LoadLibrary {
    public static void main(String[] args) {
        System.load(args[0]);
        Object[] kept = new Object[1000];
        for (int i = 0; i < 100000; i++) kept[i % kept.length] = new int[i % 100];
        String none = null;
        try {
            none.length();
        } catch (NullPointerException expected) {
            System.out.println("loaded " + args[0]);
            return;
        }
        throw new AssertionError("no NullPointerException");
    }
}
