#include "app/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "fake_registry.h"
#include "platform/file_system.h"
#include "recording_application.h"
#include "support/firebird_fixtures.h"
#include "support/loopback_relay.h"
#include "unprivileged.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using app_test::EndRequest;
using app_test::ErrorBox;
using app_test::ErrorReport;
using app_test::Event;

const std::string kNoSettingsFile = "Файл настроек не найден. Приложение будет закрыто.";
const std::string kNoClientLibrary =
    "Библиотека libfbclient.so.2 не найдена. Приложение будет закрыто.";
const std::string kCannotConnect =
    "Невозможно соединиться с базой данных. Приложение будет закрыто.";
// A name the system loader's search finds nowhere: the program then stands on a machine without
// the client library among the system's own (this one has it: the tests load it).
const std::string kNoLibraryForTheLoader = "libvortalon-test-no-such-library.so.2";
// The build's default password, as the whole run hands it to the sequence.
const std::string kDefaultPassword = "default-password";

const std::vector<Event> kNoEvents;
const std::vector<Event> kCannotConnectEvents = {ErrorBox(kCannotConnect), EndRequest()};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What stands at a place where a client library is looked for.
enum class Library { None, Loadable, Unloadable };

// A program directory with its settings file and client library, a database directory, a
// Firebird instance directory named by a registry of the test's own, the application that shows
// the boxes, and the connection that the sequence's connection step opens.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        fs::create_directory(program_);
        fs::create_directory(instance_);
        fs::create_directory(instance_ / "lib");
        fs::create_directories(firebird_folder_ / "lib");
    }

    void WriteSettings(const std::string& bytes) { WriteBytes(settings_, Expand(bytes)); }
    std::string Settings() const { return ReadBytes(settings_); }

    // "{program}" stands for the program directory (with its separator), "{db}" for the
    // directory of the test's database.
    std::string Expand(const std::string& text) const {
        return ReplaceAll(ReplaceAll(text, "{program}", program_directory_), "{db}",
                          database_dir_.string());
    }

    // The system's client library (through a link), or a file that is no library at all.
    static void PutLibrary(const fs::path& file, Library library) {
        if (library == Library::Loadable) {
            fs::create_symlink(test_support::kSystemClientLibrary, file);
        } else if (library == Library::Unloadable) {
            WriteBytes(file, "not a shared library\n");
        }
    }
    void PutLibraryBesideProgram(Library library) const {
        PutLibrary(program_ / "libfbclient.so.2", library);
    }
    void PutLibraryInInstance(Library library) const {
        PutLibrary(instance_ / "lib" / "libfbclient.so.2", library);
    }
    // In the instance folder that the FIREBIRD environment variable names.
    void PutLibraryInFirebirdFolder(Library library) {
        PutLibrary(firebird_folder_ / "lib" / "libfbclient.so.2", library);
        firebird_variable_ = firebird_folder_.string();
    }

    void RegisterInstance(platform::RegistryValue value) {
        registry_.SetValue(app_test::kFirebirdInstancesKey, "DefaultInstance", std::move(value));
    }
    void RegisterInstance() { RegisterInstance(app_test::TextValue(instance_.string())); }

    static void CreateDatabaseIn(const fs::path& directory) {
        fs::create_directories(directory);
        test_support::CreateKeyDatabase(directory / "CBASE.FDB");
    }

    // Every path below the program directory.
    std::set<fs::path> ProgramFiles() const {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(program_)) {
            files.insert(fs::relative(entry.path(), program_));
        }
        return files;
    }

    app::StartupParameters Parameters() {
        return {application_,
                {(program_ / "vortalon_sql").string(), registry_, firebird_variable_,
                 client_library_for_the_loader_},
                kDefaultPassword};
    }

    // Runs the sequence, keeping what it connected with, and checks that it writes no file but
    // the settings file.
    app::StartupOutcome Run() {
        const std::set<fs::path> files_before = ProgramFiles();
        settled_.reset();
        const app::StartupOutcome outcome =
            app::RunStartupSequence(Parameters(), [this](const db::ConnectionParameters& p) {
                settled_ = p;
                Connection().Open(p);
            });
        EXPECT_EQ(ProgramFiles(), files_before);
        return outcome;
    }

    db::Connection& Connection() { return *connection_; }
    // What the sequence connected with; all empty when it ended before.
    const db::ConnectionParameters& Settled() const {
        static const db::ConnectionParameters kNone;
        return settled_ ? *settled_ : kNone;
    }
    const std::vector<Event>& Events() const { return application_.Events(); }

    // A new program run: a new connection, a new application object.
    void Restart() {
        connection_.emplace("Form1.pFIBDatabase12");
        application_ = app_test::RecordingApplication();
    }

    test_support::TempDir dir_;
    fs::path program_ = dir_ / "program";
    std::string program_directory_ = program_.string() + "/";
    fs::path settings_ = program_ / "settings.ini";
    fs::path instance_ = dir_ / "firebird";
    fs::path database_dir_ = dir_ / "data";
    fs::path firebird_folder_ = dir_ / "firebird-by-variable";
    app_test::FakeRegistry registry_;
    std::string firebird_variable_;  // unset
    std::string client_library_for_the_loader_ = "libfbclient.so.2";

    app_test::RecordingApplication application_;
    std::optional<db::Connection> connection_{std::in_place, "Form1.pFIBDatabase12"};
    std::optional<db::ConnectionParameters> settled_;
};

// --- The whole sequence -------------------------------------------------------------------

TEST_F(StartupTest, TellsWhetherTheWindowGoesOn) {
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(database_dir_);

    EXPECT_EQ(Run(), app::StartupOutcome::EndRequested);
    EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kNoSettingsFile), EndRequest()}));

    Restart();
    WriteSettings("[main]\r\nDB_path={db}/elsewhere\r\n");
    EXPECT_EQ(Run(), app::StartupOutcome::EndRequested);
    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_FALSE(Connection().IsOpen());

    Restart();
    WriteSettings("[main]\r\nDB_path={db}\r\n");
    EXPECT_EQ(Run(), app::StartupOutcome::Connected);
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
}

// --- Settings file test --------------------------------------------------------------------

// What stands where settings.ini is looked for, when it is no settings file.
enum class NotASettingsFile { Missing, Directory, LinkToDevice, Fifo };

struct SettingsFileCase {
    const char* name;
    NotASettingsFile kind;
};

void PrintTo(const SettingsFileCase& c, std::ostream* out) {
    *out << c.name;
}

class NoSettingsFile : public StartupTest, public ::testing::WithParamInterface<SettingsFileCase> {
  protected:
    void Put(NotASettingsFile kind) const {
        switch (kind) {
            case NotASettingsFile::Missing:
                break;
            case NotASettingsFile::Directory:
                fs::create_directory(settings_);
                break;
            case NotASettingsFile::LinkToDevice:  // never ends
                fs::create_symlink("/dev/zero", settings_);
                break;
            case NotASettingsFile::Fifo:  // waits for a writer
                ASSERT_EQ(mkfifo(settings_.c_str(), 0666), 0);
                break;
        }
    }
};

// Only a regular file counts. The sequence ends before it reads anything: the registry, whose
// value here would raise, is not read, and nothing is written.
TEST_P(NoSettingsFile, EndsTheSequenceBeforeReadingAnything) {
    Put(GetParam().kind);
    PutLibraryBesideProgram(Library::Loadable);
    RegisterInstance(app_test::DWordValue(1));
    const fs::file_status before = fs::symlink_status(settings_);

    Run();

    EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kNoSettingsFile), EndRequest()}));
    EXPECT_FALSE(Connection().IsOpen());
    EXPECT_FALSE(settled_);
    EXPECT_EQ(fs::symlink_status(settings_).type(), before.type());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoSettingsFile,
    ::testing::Values(SettingsFileCase{"Missing", NotASettingsFile::Missing},
                      SettingsFileCase{"Directory", NotASettingsFile::Directory},
                      SettingsFileCase{"LinkToDevice", NotASettingsFile::LinkToDevice},
                      SettingsFileCase{"Fifo", NotASettingsFile::Fifo}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A program whose own path the system cannot tell (a folder longer than the system's path limit)
// has no folder to look for settings.ini in: not the current one, where a settings.ini lies here.
TEST_F(StartupTest, WithoutTheProgramsOwnPathThereIsNoSettingsFile) {
    WriteSettings("[main]\r\n");
    PutLibraryBesideProgram(Library::Loadable);
    RegisterInstance(app_test::DWordValue(1));
    const fs::path working_directory = fs::current_path();
    fs::current_path(program_);

    const app::StartupOutcome outcome = app::RunStartupSequence(
        {application_, {"", registry_}, kDefaultPassword},
        [](const db::ConnectionParameters&) { ADD_FAILURE() << "connected"; });
    fs::current_path(working_directory);

    EXPECT_EQ(outcome, app::StartupOutcome::EndRequested);
    EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kNoSettingsFile), EndRequest()}));
    EXPECT_EQ(Settings(), "[main]\r\n");
}

// --- Client library choice -----------------------------------------------------------------

enum class Outcome { Connected, NoClientLibrary, CannotConnect };

enum class Chosen { None, BesideTheProgram, InTheInstance, InTheFirebirdFolder, ByTheLoader };

struct LibraryCase {
    const char* name;
    Library beside;
    Library instance;
    bool registered;  // whether the registry names the instance directory
    Chosen chosen;
    Outcome outcome;
    Library firebird_folder = Library::None;  // FIREBIRD names the folder unless None
    bool loader_finds_one = true;             // as on this machine: Debian's libfbclient2
};

void PrintTo(const LibraryCase& c, std::ostream* out) {
    *out << c.name;
}

class ClientLibraryChoice : public StartupTest,
                            public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(ClientLibraryChoice, TakesTheFirstCandidateThatExists) {
    const LibraryCase& c = GetParam();
    PutLibraryBesideProgram(c.beside);
    PutLibraryInInstance(c.instance);
    if (c.registered) {
        RegisterInstance();
    }
    if (c.firebird_folder != Library::None) {
        PutLibraryInFirebirdFolder(c.firebird_folder);
    }
    if (!c.loader_finds_one) {
        client_library_for_the_loader_ = kNoLibraryForTheLoader;
    }
    CreateDatabaseIn(database_dir_);
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    Run();

    if (c.chosen == Chosen::ByTheLoader) {
        // The loader names the file as its search found it: the system's own.
        std::error_code error;
        EXPECT_TRUE(
            fs::equivalent(Settled().client_library, test_support::kSystemClientLibrary, error))
            << Settled().client_library;
    } else {
        const std::string chosen[] = {"", program_directory_ + "libfbclient.so.2",
                                      instance_.string() + "/lib/libfbclient.so.2",
                                      firebird_folder_.string() + "/lib/libfbclient.so.2"};
        EXPECT_EQ(Settled().client_library, chosen[static_cast<std::size_t>(c.chosen)]);
    }
    switch (c.outcome) {
        case Outcome::Connected:
            EXPECT_EQ(Events(), kNoEvents);
            EXPECT_TRUE(Connection().IsOpen());
            EXPECT_EQ(Settings(), Expand("[main]\r\nDB_path={db}\r\n"));
            break;
        case Outcome::NoClientLibrary:
            EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kNoClientLibrary), EndRequest()}));
            EXPECT_FALSE(Connection().IsOpen());
            EXPECT_EQ(Settings(), Expand("[main]\r\nDB_path={db}\r\n"));
            EXPECT_FALSE(settled_);
            break;
        case Outcome::CannotConnect:
            // A library that cannot be loaded says nothing about DB_path: it stays.
            EXPECT_EQ(Events(), kCannotConnectEvents);
            EXPECT_FALSE(Connection().IsOpen());
            EXPECT_EQ(Settings(), Expand("[main]\r\nDB_path={db}\r\n"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientLibraryChoice,
    ::testing::Values(
        LibraryCase{"BesideTheProgramWinsOverTheInstance", Library::Loadable, Library::Unloadable,
                    true, Chosen::BesideTheProgram, Outcome::Connected},
        LibraryCase{"BesideTheProgramWithoutRegistryEntry", Library::Loadable, Library::None, false,
                    Chosen::BesideTheProgram, Outcome::Connected},
        LibraryCase{"OnlyInTheInstanceDirectory", Library::None, Library::Loadable, true,
                    Chosen::InTheInstance, Outcome::Connected},
        LibraryCase{"NeitherButTheLoaderFindsOne", Library::None, Library::None, true,
                    Chosen::ByTheLoader, Outcome::Connected},
        LibraryCase{"NoneAnywhere", Library::None, Library::None, true, Chosen::None,
                    Outcome::NoClientLibrary, Library::None, false},
        LibraryCase{"InTheFirebirdFolderBeforeTheLoader", Library::None, Library::None, true,
                    Chosen::InTheFirebirdFolder, Outcome::Connected, Library::Loadable},
        LibraryCase{"InTheFirebirdFolderWithoutTheLoader", Library::None, Library::None, false,
                    Chosen::InTheFirebirdFolder, Outcome::Connected, Library::Loadable, false},
        LibraryCase{"TheInstanceBeforeTheFirebirdFolder", Library::None, Library::Loadable, true,
                    Chosen::InTheInstance, Outcome::Connected, Library::Unloadable},
        LibraryCase{"UnloadableInTheFirebirdFolder", Library::None, Library::None, true,
                    Chosen::InTheFirebirdFolder, Outcome::CannotConnect, Library::Unloadable},
        LibraryCase{"UnloadableBesideTheProgram", Library::Unloadable, Library::Loadable, true,
                    Chosen::BesideTheProgram, Outcome::CannotConnect},
        LibraryCase{"UnloadableInTheInstanceDirectory", Library::None, Library::Unloadable, true,
                    Chosen::InTheInstance, Outcome::CannotConnect}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(StartupTest, InstanceDirectoryWithTrailingSeparatorIsUsedAsItStands) {
    PutLibraryInInstance(Library::Loadable);
    RegisterInstance(app_test::TextValue(instance_.string() + "/"));
    CreateDatabaseIn(database_dir_);
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    Run();

    EXPECT_EQ(Settled().client_library, instance_.string() + "//lib/libfbclient.so.2");
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
}

TEST_F(StartupTest, InstanceDirectoryIsNotExpanded) {
    // The registry names a directory literally called "%VORTALON_INSTANCE%"; expanding the
    // reference would lead to a directory without a client library instead.
    const fs::path literal = dir_ / "%VORTALON_INSTANCE%";
    fs::create_directories(literal / "lib");
    PutLibrary(literal / "lib" / "libfbclient.so.2", Library::Loadable);
    RegisterInstance(app_test::TextValue(literal.string(), platform::RegistryType::ExpandString));
    CreateDatabaseIn(database_dir_);
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    ASSERT_EQ(setenv("VORTALON_INSTANCE", instance_.c_str(), 1), 0);
    Run();
    unsetenv("VORTALON_INSTANCE");

    EXPECT_EQ(Settled().client_library, literal.string() + "/lib/libfbclient.so.2");
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
}

TEST_F(StartupTest, WithoutInstanceDirectoryTheSecondCandidateStartsAtTheRoot) {
    if (platform::FileExists("/lib/libfbclient.so.2")) {
        GTEST_SKIP() << "this machine has /lib/libfbclient.so.2";
    }
    client_library_for_the_loader_ = kNoLibraryForTheLoader;
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    Run();

    EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kNoClientLibrary), EndRequest()}));
}

TEST_F(StartupTest, RegistryValueOfAnotherTypeStopsTheSequenceWithoutEndRequest) {
    PutLibraryBesideProgram(Library::Loadable);
    RegisterInstance(app_test::DWordValue(1));
    CreateDatabaseIn(database_dir_);
    WriteSettings("[main]\r\n");

    try {
        Run();
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'DefaultInstance'");
    }

    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_FALSE(Connection().IsOpen());
    EXPECT_FALSE(settled_);
    EXPECT_EQ(Settings(), "[main]\r\n");
}

// --- Database directory --------------------------------------------------------------------

enum class DatabaseAt { DefaultDirectory, TestDirectory };

struct DirectoryCase {
    const char* name;
    std::string settings_before;
    DatabaseAt database;
    std::string directory;  // the database directory settled
    std::string settings_after;
    bool connected;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

class DatabaseDirectory : public StartupTest,
                          public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DatabaseDirectory, ComesFromDBPathOrTheDefault) {
    const DirectoryCase& c = GetParam();
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(c.database == DatabaseAt::DefaultDirectory ? program_ / "DB" : database_dir_);
    WriteSettings(c.settings_before);

    Run();

    EXPECT_EQ(Settled().database, Expand(c.directory) + "/CBASE.FDB");
    EXPECT_EQ(Settings(), Expand(c.settings_after));
    EXPECT_EQ(Connection().IsOpen(), c.connected);
    EXPECT_EQ(Events(), c.connected ? kNoEvents : kCannotConnectEvents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseDirectory,
    ::testing::Values(
        DirectoryCase{"MissingDBPathTakesTheDefault", "[main]\r\nDB_pass=pw\r\n",
                      DatabaseAt::DefaultDirectory, "{program}DB",
                      "[main]\r\nDB_pass=pw\r\nDB_path={program}DB\r\n", true},
        DirectoryCase{"EmptyDBPathTakesTheDefault", "[main]\r\nDB_path=\r\nDB_pass=pw\r\n",
                      DatabaseAt::DefaultDirectory, "{program}DB",
                      "[main]\r\nDB_path={program}DB\r\nDB_pass=pw\r\n", true},
        DirectoryCase{"EmptyFile", "", DatabaseAt::DefaultDirectory, "{program}DB",
                      "[main]\r\nDB_path={program}DB\r\n", true},
        DirectoryCase{"FileWithoutMainSection", "[other]\r\nDB_path=/elsewhere\r\n",
                      DatabaseAt::DefaultDirectory, "{program}DB",
                      "[other]\r\nDB_path=/elsewhere\r\n[main]\r\nDB_path={program}DB\r\n", true},
        DirectoryCase{"DBPathPresent", "[Main]\r\ndb_path = {db}\r\n", DatabaseAt::TestDirectory,
                      "{db}", "[Main]\r\ndb_path = {db}\r\n", true},
        DirectoryCase{"DBPathWithTrailingSeparator", "[main]\r\nDB_path={db}/\r\n",
                      DatabaseAt::TestDirectory, "{db}/", "[main]\r\nDB_path={db}/\r\n", true},
        DirectoryCase{"DBPathWithoutDatabaseIsEmptied", "[main]\r\nDB_path={db}\r\n",
                      DatabaseAt::DefaultDirectory, "{db}", "[main]\r\nDB_path=\r\n", false},
        DirectoryCase{"DefaultStoredThenEmptiedWhenTheConnectionFails", "[main]\r\n",
                      DatabaseAt::TestDirectory, "{program}DB", "[main]\r\nDB_path=\r\n", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A default directory that would not read back as it is, once stored, is used without being
// stored: stored, it would turn into another directory (a line break splits the value over two
// lines; a read cuts what is longer than 2047 characters) and fail every later start.
struct UnstorableDefaultCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> program_folder;
};

void PrintTo(const UnstorableDefaultCase& c, std::ostream* out) {
    *out << c.name;
}

// A folder below `dir` whose path is `length` characters long, made of names of at most 200.
fs::path FolderOfLength(const fs::path& dir, std::size_t length) {
    fs::path folder = dir;
    while (folder.string().size() < length) {
        const std::size_t missing = length - folder.string().size() - 1;
        // Never leave room for only a separator.
        folder /= std::string(missing <= 200 ? missing : missing == 201 ? 199 : 200, 'p');
    }
    return folder;
}

class UnstorableDefault : public StartupTest,
                          public ::testing::WithParamInterface<UnstorableDefaultCase> {};

TEST_P(UnstorableDefault, IsUsedWithoutBeingStored) {
    // The program moves to the folder of the case, with its settings file.
    program_ = GetParam().program_folder(dir_.path());
    program_directory_ = program_.string() + "/";
    settings_ = program_ / "settings.ini";
    fs::create_directories(program_);
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(program_ / "DB");
    WriteSettings("[main]\r\nDB_pass=pw\r\n");

    Run();

    EXPECT_EQ(Settled().database, program_directory_ + "DB/CBASE.FDB");
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
    EXPECT_EQ(Settings(), "[main]\r\nDB_pass=pw\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnstorableDefault,
    ::testing::Values(UnstorableDefaultCase{"LineFeedInTheFolderName",
                                            [](const fs::path& dir) { return dir / "pro\ngram"; }},
                      UnstorableDefaultCase{"CarriageReturnInTheFolderName",
                                            [](const fs::path& dir) { return dir / "pro\rgram"; }},
                      // With "/DB", 2048 characters: one more than a read returns.
                      UnstorableDefaultCase{
                          "FolderTooLongToReadBack",
                          [](const fs::path& dir) { return FolderOfLength(dir, 2045); }}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(StartupTest, DBPathLongerThan2047CharactersIsCut) {
    // The database lies in a directory whose path is exactly 2047 characters long; DB_path
    // names it followed by more characters, which only the cut removes.
    const fs::path kept = FolderOfLength(dir_ / "long", 2047);
    ASSERT_EQ(kept.string().size(), 2047U);
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(kept);
    const std::string settings = "[main]\r\nDB_path=" + kept.string() + "-and-more\r\n";
    WriteSettings(settings);

    Run();

    EXPECT_EQ(Settled().database, kept.string() + "/CBASE.FDB");
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
    EXPECT_EQ(Settings(), settings);
}

TEST_F(StartupTest, AfterAFailedConnectionTheNextStartTakesTheDefaultAgain) {
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(program_ / "DB");
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    Run();
    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_EQ(Settings(), "[main]\r\nDB_path=\r\n");

    Restart();
    Run();
    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_TRUE(Connection().IsOpen());
    EXPECT_EQ(Settled().database, program_directory_ + "DB/CBASE.FDB");
    EXPECT_EQ(Settings(), Expand("[main]\r\nDB_path={program}DB\r\n"));
}

// The embedded engine would follow the links until its stack overflows.
TEST_F(StartupTest, ADatabaseFileWhoseLinksLoopFailsTheConnection) {
    PutLibraryBesideProgram(Library::Loadable);
    fs::create_directories(database_dir_);
    fs::create_symlink(database_dir_ / "CBASE.FDB", database_dir_ / "CBASE.FDB");
    WriteSettings("[main]\r\nDB_path={db}\r\n");

    Run();

    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_FALSE(Connection().IsOpen());
    EXPECT_EQ(Settings(), "[main]\r\nDB_path=\r\n");
}

// --- DB_path after a failed connection -----------------------------------------------------

// Another process that holds a database open through its own embedded engine: isql, until its
// input ends. The database is made by an isql run of its own, so that this process's engine has
// never had it open.
class OtherProcessHolding {
  public:
    explicit OtherProcessHolding(const fs::path& database) {
        const std::string create =
            "echo \"CREATE DATABASE '" + database.string() + "' USER 'SYSDBA';\" | isql-fb -q";
        EXPECT_EQ(std::system(create.c_str()), 0);
        int input[2];
        int output[2];
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, output[1], 2);
        std::string arguments[] = {"isql-fb", "-q", "-user", "SYSDBA", database.string()};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                        arguments[3].data(), arguments[4].data(), nullptr};
        EXPECT_EQ(posix_spawnp(&pid_, "isql-fb", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        // The answer is not in the input, which an error message may quote.
        const std::string commands = "SELECT 'held' || 'fast' FROM rdb$database;\n";
        EXPECT_EQ(write(input_, commands.data(), commands.size()),
                  static_cast<ssize_t>(commands.size()));
        std::string answer;
        char c = 0;
        while (answer.find("heldfast") == std::string::npos && read(output[0], &c, 1) == 1) {
            answer += c;
        }
        EXPECT_NE(answer.find("heldfast"), std::string::npos) << answer;
        output_ = output[0];  // kept open: isql, writing to a closed pipe, would end
    }
    ~OtherProcessHolding() {
        close(input_);
        close(output_);
        waitpid(pid_, nullptr, 0);
    }
    OtherProcessHolding(const OtherProcessHolding&) = delete;
    OtherProcessHolding& operator=(const OtherProcessHolding&) = delete;

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// All but two of the descriptors the process may still open, taken while it lives: the
// embedded engine opens the database and its lock file, and not the next file it needs.
class FewDescriptorsLeft {
  public:
    FewDescriptorsLeft() {
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(fd);
        }
        for (int spare = 0; spare < 2 && !taken_.empty(); ++spare) {
            close(taken_.back());
            taken_.pop_back();
        }
    }
    ~FewDescriptorsLeft() {
        for (const int fd : taken_) {
            close(fd);
        }
    }
    FewDescriptorsLeft(const FewDescriptorsLeft&) = delete;
    FewDescriptorsLeft& operator=(const FewDescriptorsLeft&) = delete;

  private:
    std::vector<int> taken_;
};

// A listening socket on 127.0.0.1 that takes one connection and hangs up without a word, as the
// client library finds a server that takes the connection and never answers, once it stops
// waiting: it rejects the connection.
class ListenerThatNeverAnswers {
  public:
    ListenerThatNeverAnswers() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        port_ = test_support::BindToFreeLoopbackPort(listener_);
        EXPECT_GT(port_, 0);
        EXPECT_EQ(listen(listener_, 4), 0);
        taker_ = std::thread([this] {
            const int taken = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (taken >= 0) {
                close(taken);
            }
        });
    }
    ~ListenerThatNeverAnswers() {
        shutdown(listener_, SHUT_RDWR);  // ends an accept that is still waiting
        taker_.join();
        close(listener_);
    }
    ListenerThatNeverAnswers(const ListenerThatNeverAnswers&) = delete;
    ListenerThatNeverAnswers& operator=(const ListenerThatNeverAnswers&) = delete;

    int port() const { return port_; }

  private:
    int listener_;
    int port_ = 0;
    std::thread taker_;
};

// Gives a database file the on-disk structure version of a newer server (13, where Firebird 3
// has 12): the header page's version field, after the page's 16-byte head and its size.
void GiveAnotherOnDiskStructure(const fs::path& database) {
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(18);
    file.put(13);
    EXPECT_TRUE(file.good()) << database;
}

// Why the connection fails.
enum class Cause {
    NoDatabaseFolder,
    NotADatabase,
    ClientLibraryNotLoadable,
    InUseByAnotherProcess,
    ShutDown,
    OtherOnDiskStructure,
    OutOfDescriptors,
    ServerRefusesTheLogin,
    ServerRefusesTheEmptyPassword,
    ServerNotListening,
    ServerNeverAnswers,
    OtherOnDiskStructureOnTheServer,
    ServerHostUnknown,
    NoDatabaseOnTheServer,
};

struct FailureCase {
    const char* name;
    Cause cause;
    bool emptied;  // DB_path emptied, or kept as it was
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedConnection : public StartupTest, public ::testing::WithParamInterface<FailureCase> {
  protected:
    // Lays out the cause; returns the settings file that leads the sequence into it.
    std::string LayOut(Cause cause) {
        const fs::path database = database_dir_ / "CBASE.FDB";
        PutLibraryBesideProgram(cause == Cause::ClientLibraryNotLoadable ? Library::Unloadable
                                                                         : Library::Loadable);
        switch (cause) {
            case Cause::NoDatabaseFolder:
                return Embedded(database_dir_ / "missing");
            case Cause::NotADatabase:
                fs::create_directories(database_dir_);
                WriteBytes(database, std::string(8192, 'x'));
                return Embedded(database_dir_);
            case Cause::ClientLibraryNotLoadable:
            case Cause::OutOfDescriptors:
                CreateDatabaseIn(database_dir_);
                return Embedded(database_dir_);
            case Cause::InUseByAnotherProcess:
                fs::create_directories(database_dir_);
                holder_.emplace(database);
                return Embedded(database_dir_);
            case Cause::ShutDown:
                CreateDatabaseIn(database_dir_);
                EXPECT_EQ(std::system(
                              ("gfix -shut full -force 0 -user SYSDBA '" + database.string() + "'")
                                  .c_str()),
                          0);
                return Embedded(database_dir_);
            case Cause::OtherOnDiskStructure:
                CreateDatabaseIn(database_dir_);
                GiveAnotherOnDiskStructure(database);
                return Embedded(database_dir_);
            default:
                break;
        }
        test_support::RequireServer(server_);
        if (IsSkipped() || HasFatalFailure()) {
            return "";
        }
        CreateDatabaseIn(database_dir_);
        const std::string on_server = server_.DatabaseName(database_dir_);
        switch (cause) {
            case Cause::ServerRefusesTheLogin:
                return SettingsNaming(on_server, server_.password + "x");
            case Cause::ServerRefusesTheEmptyPassword:
                return SettingsNaming(on_server, "");
            case Cause::ServerNotListening:
                return SettingsNaming("127.0.0.1/" +
                                          std::to_string(test_support::FreeLoopbackPort()) + ":" +
                                          database_dir_.string(),
                                      server_.password);
            case Cause::ServerNeverAnswers:
                silent_.emplace();
                return SettingsNaming(
                    "127.0.0.1/" + std::to_string(silent_->port()) + ":" + database_dir_.string(),
                    server_.password);
            case Cause::OtherOnDiskStructureOnTheServer:
                GiveAnotherOnDiskStructure(database);
                return SettingsNaming(on_server, server_.password);
            case Cause::ServerHostUnknown:
                return SettingsNaming("no-such-host.invalid:" + database_dir_.string(),
                                      server_.password);
            default:
                return SettingsNaming(on_server + "/missing", server_.password);
        }
    }

    static std::string SettingsNaming(const std::string& db_path, const std::string& password) {
        return "[main]\r\nDB_path=" + db_path + "\r\nDB_pass=" + password + "\r\n";
    }
    static std::string Embedded(const fs::path& folder) {
        return SettingsNaming(folder.string(), "pw");
    }

    test_support::Server server_;
    std::optional<OtherProcessHolding> holder_;
    std::optional<ListenerThatNeverAnswers> silent_;
};

// DB_path is emptied when the failure may mean that it names no usable database, so that the
// next start takes the default; it is kept when the failure says nothing about it. Either way
// the operator sees the same box, and nothing else changes in the file.
TEST_P(FailedConnection, EmptiesDBPathOnlyWhenTheFailureMayLieInIt) {
    const FailureCase& c = GetParam();
#ifdef __SANITIZE_ADDRESS__
    if (c.cause == Cause::OutOfDescriptors) {
        GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
    }
#endif
    const std::string before = LayOut(c.cause);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    WriteBytes(settings_, before);

    const app::StartupOutcome outcome =
        app::RunStartupSequence(Parameters(), [&](const db::ConnectionParameters& parameters) {
            std::optional<FewDescriptorsLeft> few_descriptors;
            if (c.cause == Cause::OutOfDescriptors) {
                few_descriptors.emplace();
            }
            Connection().Open(parameters);
        });

    EXPECT_EQ(outcome, app::StartupOutcome::EndRequested);

    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_FALSE(Connection().IsOpen());
    const std::size_t value = before.find("DB_path=") + 8;
    const std::string emptied = before.substr(0, value) + before.substr(before.find('\r', value));
    EXPECT_EQ(Settings(), c.emptied ? emptied : before);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedConnection,
    ::testing::Values(
        FailureCase{"NoDatabaseFolder", Cause::NoDatabaseFolder, true},
        FailureCase{"NotADatabase", Cause::NotADatabase, true},
        FailureCase{"ClientLibraryNotLoadable", Cause::ClientLibraryNotLoadable, false},
        FailureCase{"InUseByAnotherProcess", Cause::InUseByAnotherProcess, false},
        FailureCase{"ShutDown", Cause::ShutDown, false},
        FailureCase{"OtherOnDiskStructure", Cause::OtherOnDiskStructure, false},
        FailureCase{"OutOfDescriptors", Cause::OutOfDescriptors, false},
        FailureCase{"ServerRefusesTheLogin", Cause::ServerRefusesTheLogin, false},
        FailureCase{"ServerRefusesTheEmptyPassword", Cause::ServerRefusesTheEmptyPassword, false},
        FailureCase{"ServerNotListening", Cause::ServerNotListening, false},
        FailureCase{"ServerNeverAnswers", Cause::ServerNeverAnswers, false},
        FailureCase{"OtherOnDiskStructureOnTheServer", Cause::OtherOnDiskStructureOnTheServer,
                    false},
        FailureCase{"ServerHostUnknown", Cause::ServerHostUnknown, true},
        FailureCase{"NoDatabaseOnTheServer", Cause::NoDatabaseOnTheServer, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A connection given up at the start-up's deadline, the server having gone silent, has failed
// like any other; but it says nothing about the folder, and DB_path is kept.
TEST_F(StartupTest, AConnectionOverdueKeepsDBPath) {
    PutLibraryBesideProgram(Library::Loadable);
    WriteSettings("[main]\r\nDB_path={db}\r\n");
    const std::string before = Settings();

    const app::StartupOutcome outcome = app::RunStartupSequence(
        Parameters(), [](const db::ConnectionParameters&) { throw app::ConnectionOverdue(); });

    EXPECT_EQ(outcome, app::StartupOutcome::EndRequested);
    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_EQ(Settings(), before);
}

// --- Password ------------------------------------------------------------------------------

struct PasswordCase {
    const char* name;
    std::string settings;
    std::string password;
};

void PrintTo(const PasswordCase& c, std::ostream* out) {
    *out << c.name;
}

class Password : public StartupTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(Password, ComesFromDBPassOrTheBuildsDefault) {
    const PasswordCase& c = GetParam();
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(database_dir_);
    WriteSettings(c.settings);

    Run();

    ASSERT_TRUE(Connection().IsOpen());
    EXPECT_EQ(Settled().password, c.password);
    EXPECT_EQ(Settled().user, "SYSDBA");
    EXPECT_EQ(Settings(), Expand(c.settings));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Password,
    ::testing::Values(
        PasswordCase{"MissingGivesTheDefault", "[main]\r\nDB_path={db}\r\n", kDefaultPassword},
        PasswordCase{"EmptyGivesTheEmptyPassword", "[main]\r\nDB_path={db}\r\nDB_pass=\r\n", ""},
        PasswordCase{"TrailingBlanksAreDropped", "[main]\r\nDB_path={db}\r\nDB_pass=s3cret  \r\n",
                     "s3cret"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// --- A settings file that cannot be written ------------------------------------------------

class ReadOnlySettings : public StartupTest {
  protected:
    void MakeSettingsReadOnly() const {
        fs::permissions(settings_,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    std::string WriteError() const { return "Unable to write to " + settings_.string(); }
};

TEST_F(ReadOnlySettings, DefaultDirectoryNotStoredStopsTheSequenceWithoutEndRequest) {
    PutLibraryBesideProgram(Library::Loadable);
    CreateDatabaseIn(program_ / "DB");
    WriteSettings("[main]\r\nDB_pass=pw\r\n");
    MakeSettingsReadOnly();

    app_test::RunAsUnprivilegedUser([&] {
        try {
            Run();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), WriteError());
        }
    });

    EXPECT_EQ(Events(), kNoEvents);
    EXPECT_FALSE(Connection().IsOpen());
    EXPECT_FALSE(settled_);
    EXPECT_EQ(Settings(), "[main]\r\nDB_pass=pw\r\n");
}

TEST_F(ReadOnlySettings, DBPathNotEmptiedIsReportedBeforeTheEndRequest) {
    PutLibraryBesideProgram(Library::Loadable);  // and no database in {db}
    WriteSettings("[main]\r\nDB_path={db}\r\n");
    MakeSettingsReadOnly();

    app_test::RunAsUnprivilegedUser([&] { Run(); });

    EXPECT_EQ(Events(), (std::vector<Event>{ErrorBox(kCannotConnect), ErrorReport(WriteError()),
                                            EndRequest()}));
    EXPECT_EQ(Settings(), Expand("[main]\r\nDB_path={db}\r\n"));
}

// A settings file that may be written, in a program folder that may not (no new file can be
// made beside it): both writes of a failed start still reach it.
TEST_F(ReadOnlySettings, AWritableFileInAFolderThatIsNotIsStillWritten) {
    PutLibraryBesideProgram(Library::Loadable);  // and no database in the default folder
    WriteSettings("[main]\r\nDB_pass=pw\r\n");
    fs::permissions(settings_, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                  fs::perms::others_exec));

    app_test::RunAsUnprivilegedUser([&] { Run(); });

    EXPECT_EQ(Events(), kCannotConnectEvents);
    EXPECT_EQ(Settings(), "[main]\r\nDB_pass=pw\r\nDB_path=\r\n");
}

}  // namespace
