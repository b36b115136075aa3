// A fixture that runs each test inside a fresh empty directory, since the system keeps its files
// in the current directory. Only the standard library, so these tests need nothing of the kit.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/bytes.h"

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "lvrecords-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name.data();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  records::Bytes ReadBytes(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    return records::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& name, const records::Bytes& b) const {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  bool Exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
  }
  void Remove(const std::string& name) const {
    std::error_code ec;
    std::filesystem::remove(name, ec);
  }

 private:
  std::filesystem::path saved_;
  std::filesystem::path dir_;
};
