#pragma once
// The fixture of a window test: the default settings and a filled dictionary before it, no modal
// window left open and the defaults again after it.

#include "i18n/Translator.h"
#include "settings/forms/ApplicationSettings.h"

#include "ModalDriver.h"

#include <gtest/gtest.h>

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
    }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
    }
};
