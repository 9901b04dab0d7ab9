/*
 * Tests the shared SystemSounds registry against a recording output. createSound gives 0 for a
 * missing file and a nonzero id for an existing one. Built-in ids and created ids are recorded in
 * the order they play, while id 0 and a disposed id play nothing.
 */
#include "platform/device/SystemSounds.h"

#include "platform/testing/RecordingSoundOutput.h"
#include "platform/testing/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

TEST(SystemSounds, PlaysSystemIdsAndBundleFilesUntilDisposed) {
    pt::TemporaryFolder folder;
    // Only the file's existence matters here, not valid audio.
    std::ofstream(folder.file("NewServiceOrders.wav")) << "RIFF";
    auto output = std::make_shared<pt::RecordingSoundOutput>();
    auto& sounds = SystemSounds::shared();
    sounds.setOutput(output);

    auto missing = sounds.createSound(folder.file("Missing.wav"));
    auto created = sounds.createSound(folder.file("NewServiceOrders.wav"));
    sounds.play(SystemSounds::alertTone);
    sounds.play(created);
    sounds.play(SystemSounds::vibration);
    sounds.play(missing);
    sounds.dispose(created);
    sounds.play(created);
    // The registry is shared, so its output is cleared to keep it from reaching later tests.
    sounds.setOutput(nullptr);

    EXPECT_EQ(missing, 0u);
    EXPECT_NE(created, 0u);
    EXPECT_EQ(output->played,
              (std::vector<std::string>{"tone", "file " + folder.file("NewServiceOrders.wav"), "vibrate"}));
}
