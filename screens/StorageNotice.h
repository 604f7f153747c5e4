#pragma once

// The dialog that tells the player the phone's storage is full, shown over the running scene at most once a run
// when the store fails to read or write (StoreTrouble). A store error may come while a screen is being made,
// before any scene runs, so the dialog comes with the next frame.
class StorageNotice {
public:
    // Makes it the store's notice.
    static void install();
    // The catalogue text it shows.
    static constexpr char kTextKey[] = "storage_full";
};
