// The tree's node list and the group selector's items, as plain data from a
// fixture base: kinds, keys, numbers, texts, pictures and the modes.
#include <QtTest>

#include "client/messages/conferencetree.h"
#include "tests/support/fixturebase.h"
#include "tests/support/localrecords.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// Gathers each node's Key in tree order, so a whole layout can be checked with one list
// comparison; an empty tree gives an empty list.
QStringList keys(const TreeNodes& tree)
{
    QStringList out;
    for (const TreeNode& n : tree.Nodes)
        out << n.Key;
    return out;
}

}  // namespace

class TestConferenceTree : public QObject {
    Q_OBJECT
private slots:
    void conferencePictures_data();
    void conferencePictures();
    void nodesOfEachMode();
    void groupItemsAndChoices();
    void specialViews();
};

// Each row gives the sent and deleted conference numbers, the configured-only flag and a
// conference, with the normal and open pictures expected as plain ints. For example, with sent 10
// and deleted 11, conference 10 gets 17 for both, while an ordinary conference 3 gets 4 closed and
// 5 open.
void TestConferenceTree::conferencePictures_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("kill");
    QTest::addColumn<bool>("configuredOnly");
    QTest::addColumn<int>("conference");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("selected");
    QTest::newRow("no special conferences") << 0 << 0 << false << 3 << 4 << 5;
    QTest::newRow("both set: sent mail") << 10 << 11 << false << 10 << 17 << 17;
    QTest::newRow("both set: deleted mail") << 10 << 11 << false << 11 << 16 << 16;
    QTest::newRow("both set: another") << 10 << 11 << false << 3 << 4 << 5;
    QTest::newRow("only sent set") << 10 << 0 << false << 10 << 15 << 15;
    // With only one special number set, that conference gets 15 for both pictures, not the 16 or
    // 17 it gets when both are set.
    QTest::newRow("only deleted set") << 0 << 11 << false << 11 << 15 << 15;
    // The unset deleted number is 0, yet conference 0 still gets the ordinary 4 and 5 pictures.
    QTest::newRow("only one set: conference 0 is not it") << 10 << 0 << false << 0 << 4 << 5;
    // In configured-only mode even the sent conference falls back to the ordinary pictures.
    QTest::newRow("configured only") << 10 << 11 << true << 10 << 4 << 5;
}

void TestConferenceTree::conferencePictures()
{
    QFETCH(int, sent);
    QFETCH(int, kill);
    QFETCH(bool, configuredOnly);
    QFETCH(int, conference);
    QFETCH(int, picture);
    QFETCH(int, selected);
    SettingsValues s;
    s.SentConfNumber = sent;
    s.KillConfNumber = kill;
    // The first value of the returned pair is the picture when closed, the second when selected or
    // open.
    const auto [normal, open] = ConferencePictures(conference, s, configuredOnly);
    QCOMPARE(int(normal), picture);
    QCOMPARE(int(open), selected);
}

void TestConferenceTree::nodesOfEachMode()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    wcsrv::Server& server = base.server();
    const CodePages pages = CodePages::forOem(437);
    MainState state;
    state.MyName = QStringLiteral("Sysop ");
    state.Settings.SentConfNumber = FixtureBase::SentMail;
    state.Settings.KillConfNumber = FixtureBase::DeletedMail;

    // All mode: six fixed nodes come first, then one "A" key per conference in number order, so
    // index 7 is A1 and indexes 10 and 11 are the sent and deleted conferences.
    const TreeNodes all = LoadTreeNodes(server, state, pages, env.homeDir());
    QCOMPARE(keys(all), (QStringList{"Personal", "Inbox", "InboxAll", "Search", "SelConf", "WCFolders", "A0", "A1",
                                     "A2", "A3", "A10", "A11"}));
    // Six conferences are counted here, A0 through A11.
    QCOMPARE(all.ConfCount, 6);
    const TreeNode& general = all.Nodes[7];
    QCOMPARE(general.Kind, NodeKind::Conference);
    QCOMPARE(general.Number, 1);
    QCOMPARE(general.Text, QStringLiteral("1. General"));
    QCOMPARE(general.Picture, TreePic::Conference);
    QCOMPARE(all.Nodes[10].Picture, TreePic::SentMail);
    QCOMPARE(all.Nodes[11].Picture, TreePic::DeletedMail);
    QCOMPARE(all.Nodes[1].Text, QStringLiteral("Inbox (New Mail)"));
    QCOMPARE(all.Nodes[1].Picture, TreePic::Inbox);
    // Index 3 is the Search view, which is marked as a sorted child, while conference nodes are
    // not.
    QVERIFY(all.Nodes[3].SortedChild && !general.SortedChild);

    // A group's conferences only.
    state.ConfGroup = base.networkGroup();
    // mid(6) skips the six fixed nodes, leaving only the conferences of the network group.
    QCOMPARE(keys(LoadTreeNodes(server, state, pages, env.homeDir())).mid(6), (QStringList{"A2", "A3"}));

    // Configured: only conferences with scan flags for MyName.
    state.ConfGroup = 0;
    state.ConfiguredOnlyMode = true;
    // Scan flags are set for the SYSOP user on the sent-mail conference only, so A10 is expected
    // to be the only conference left.
    QVERIFY(server.SetUserConfFlags(base.userId("SYSOP"), FixtureBase::SentMail, 2));
    const TreeNodes configured = LoadTreeNodes(server, state, pages, env.homeDir());
    QCOMPARE(keys(configured).mid(6), QStringList{"A10"});
    // In configured-only mode the sent conference takes the plain conference picture, as in the
    // pictures table above.
    QCOMPARE(configured.Nodes[6].Picture, TreePic::Conference);
    // The count stays at 6 even though only one conference is listed.
    QCOMPARE(configured.ConfCount, 6);

    // Personal only: the personal root and its views.
    state.ConfiguredOnlyMode = false;
    // Personal-only mode drops the server root and every conference, leaving the personal root and
    // its four views.
    state.PersonalOnlyMode = true;
    QCOMPARE(keys(LoadTreeNodes(server, state, pages, env.homeDir())), (QStringList{"Personal", "Inbox", "InboxAll", "Search", "SelConf"}));

    // Personal folders: live records of the index under "Personal", in every
    // mode; record 2 is a deleted folder.
    QVERIFY(QDir().mkpath(env.homeDir() + "/Folders"));
    // Three index records are written, and record 2 is flagged deleted with an empty name, so only
    // P1 and P3 are expected.
    QVERIFY(WriteBytes(env.homeDir() + "/Folders/Trees.dat",
                       IndexRecord(1, "Zeta", "Folders\\Zeta.dat") + IndexRecord(2, "", "Folders\\Gone.dat", true) +
                           IndexRecord(3, "Alpha", "Folders\\Alpha.dat")));
    const TreeNodes personal = LoadTreeNodes(server, state, pages, env.homeDir());
    // Folder keys follow record order and record numbers, so Zeta (P1) comes before Alpha (P3)
    // even though they are not in name order.
    QCOMPARE(keys(personal), (QStringList{"Personal", "Inbox", "InboxAll", "Search", "SelConf", "P1", "P3"}));
    const TreeNode& alpha = personal.Nodes[6];
    QCOMPARE(alpha.Kind, NodeKind::Folder);
    QCOMPARE(alpha.Number, 3);
    QCOMPARE(alpha.Text, QStringLiteral("Alpha"));
    QVERIFY(alpha.SortedChild);
    QCOMPARE(alpha.Picture, TreePic::Conference);
    QCOMPARE(alpha.SelectedPicture, TreePic::ConferenceOpen);
    state.PersonalOnlyMode = false;
    // Back in all mode, the folders sit right after the five personal nodes and before the
    // WCFolders root.
    QCOMPARE(keys(LoadTreeNodes(server, state, pages, env.homeDir())).mid(5, 3), (QStringList{"P1", "P3", "WCFolders"}));
}

void TestConferenceTree::groupItemsAndChoices()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    const std::vector<GroupItem> items = LoadGroupItems(base.server(), CodePages::forOem(437));
    QStringList texts;
    for (const GroupItem& g : items)
        texts << g.Text;
    // Four fixed choices come first, then one item per server group, written as the number, a dot,
    // two spaces and the name.
    QCOMPARE(texts, (QStringList{"(All)", "(Configured)", "(Personal)", "(WINS/Personal)", "0.  All Conferences",
                                 QStringLiteral("%1.  Local").arg(base.localGroup()),
                                 QStringLiteral("%1.  Network").arg(base.networkGroup())}));
    QCOMPARE(items[6].Kind, GroupItemKind::ServerGroup);
    QCOMPARE(items[6].Number, base.networkGroup());

    struct Case {
        GroupItemKind kind;
        int number, group;
        bool configured, personal;
    };
    // The number matters only for ServerGroup. ServerGroup 0 gives the same choice as All, and
    // WinsPersonal also turns both modes off.
    const Case cases[] = {
        {GroupItemKind::All, 0, 0, false, false},         {GroupItemKind::Configured, 0, 0, true, false},
        {GroupItemKind::Personal, 0, 0, false, true},     {GroupItemKind::WinsPersonal, 0, 0, false, false},
        {GroupItemKind::ServerGroup, 2, 2, false, false}, {GroupItemKind::ServerGroup, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        const GroupChoice choice = ChooseGroup(c.kind, c.number);
        QCOMPARE(choice.ConfGroup, c.group);
        QCOMPARE(choice.ConfiguredOnlyMode, c.configured);
        QCOMPARE(choice.PersonalOnlyMode, c.personal);
    }
}

void TestConferenceTree::specialViews()
{
    // Only the inbox, all-inbox, selected-conferences and search views count as special. Roots,
    // conferences and folders do not.
    for (NodeKind k : {NodeKind::Inbox, NodeKind::InboxAll, NodeKind::SelConf, NodeKind::Search})
        QVERIFY(IsSpecialView(k));
    for (NodeKind k : {NodeKind::PersonalRoot, NodeKind::ServerRoot, NodeKind::Conference, NodeKind::Folder})
        QVERIFY(!IsSpecialView(k));
    // The two inbox kinds are the only inbox views; the other special views are not.
    QVERIFY(IsInboxView(NodeKind::Inbox) && IsInboxView(NodeKind::InboxAll));
    QVERIFY(!IsInboxView(NodeKind::SelConf) && !IsInboxView(NodeKind::Search));
}

QTEST_GUILESS_MAIN(TestConferenceTree)
#include "tst_conferencetree.moc"
