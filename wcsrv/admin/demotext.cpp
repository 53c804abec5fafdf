#include "wcsrv/admin/demotext.h"

#include "wcsrv/codepage.h"

namespace wcsrv::admin {

DemoTextBank::DemoTextBank(int codePage) : codePage_(codePage) {
    struct Raw {
        const char* name;
        const char* alias;
        const char* email;
    };
    static const Raw people[] = {
        {"Anna Becker", "Annie", "anna.becker@example.org"},
        {"José Muñoz", "Pepe", "jose@example.net"},
        {"Björn Ekström", "Bjorn", "bjorn@example.se"},
        {"Zoë Müller", "Zoe", "zoe.mueller@example.de"},
        {"François Dubois", "Frankie", "fdubois@example.fr"},
        {"Jürgen Weiß", "Juergen", "jweiss@example.de"},
        {"Renée Lefèvre", "Renee", "renee@example.fr"},
        {"Mark Thompson", "Marko", "mark.t@example.com"},
        {"Linda Carter", "Lindy", "linda@example.com"},
        {"Kenji Sato", "Kenji", "kenji.sato@example.jp"},
        {"Ramón Díaz", "Moncho", "ramon@example.es"},
        {"Chloé Martin", "Chloe", "chloe.martin@example.fr"},
        {"Peter Novak", "Pete", "pnovak@example.cz"},
        {"Samuel Okafor", "Sam", "sam.okafor@example.ng"},
        {"Grace Liu", "Gracie", "grace.liu@example.com"},
        {"Tom Baker", "Tommy", "tbaker@example.co.uk"},
        {"Nadia Haddad", "Nadia", "nadia@example.org"},
        {"Sven Åberg", "Svenne", "sven.aberg@example.se"},
        {"Ingrid Halvorsen", "Inga", "ingrid@example.no"},
    };
    for (const Raw& p : people)
        people_.push_back({encode(p.name), encode(p.name), p.alias, p.email});

    for (const char* s : {"Modem settings", "New file area", "Question about the BBS", "Weekend meeting",
                          "Help with my setup", "Door games", "Upgrade plans", "Old hardware", "Power outage",
                          "Welcome aboard", "Tosser configuration", "Nodelist update", "Café meeting",
                          "ANSI art contest", "Backup strategy", "Printer trouble", "Résumé template",
                          "Echomail statistics", "Packet problems", "Software recommendations"})
        subjects_.push_back(encode(s));
    for (const char* s : {"the modem", "my 486", "the new release", "FidoNet", "the file area", "our meeting",
                          "the ANSI editor", "the mailer", "Linux", "the tosser", "backups", "the printer"})
        subjectTopics_.push_back(encode(s));
    for (const char* s : {"Thanks for the quick answer.", "I had the same problem last week.",
                          "Here is what I found out.", "Just a short note.", "Good news everyone.",
                          "I am not sure about this.", "Let me explain what happened.", "Quick question."})
        openings_.push_back(encode(s));
    for (const char* s :
         {"the",      "modem",   "works",    "after",    "I",        "changed",  "settings", "BBS",   "file",
          "message",  "area",    "sysop",    "night",    "connect",  "baud",     "upload",   "download",
          "echo",     "node",    "tosser",   "packet",   "system",   "really",   "never",    "always",
          "today",    "problem", "solution", "old",      "new",      "fast",     "slow",     "disk",
          "config",   "menu",    "door",     "game",     "score",    "weekend",  "friends",  "users",
          "callers",  "line",    "busy",     "tried",    "again",    "without",  "luck",     "finally",
          "café",     "naïve",   "über",     "señor",    "crème",    "déjà vu",  "80 by 25", "±5 volts",
          "40°",      "½ hour",  "£10",      "¥500",     "and",      "but",      "so",       "with",
          "from",     "into",    "every",    "some",     "many",     "few",      "better",   "worse"})
        words_.push_back(encode(s));
    for (const char* s : {"Regards,", "Cheers,", "Take care,", "See you online,", "Best wishes,", "Bye for now,"})
        closings_.push_back(encode(s));
    for (const char* s : {"https://www.example.com/files/update.zip", "http://bbs.example.org/news.html",
                          "ftp://ftp.example.net/pub/fido/nodelist.zip", "mailto:sysop@example.com",
                          "https://example.org/wiki/FidoNet", "http://www.example.net/ansi/gallery/",
                          "https://docs.example.com/modem/at-commands.html", "ftp://files.example.org/pub/doors/"})
        urls_.push_back(s);
    for (const char* s : {"... Backup not found: (A)bort, (R)etry, (P)anic?", "... 80 columns are all the screen I need.",
                          "... Café au lait and a 2400 baud modem.", "... To err is human, to moo bovine.",
                          "... The sysop is always right. Mostly.", "... ░▒▓ ANSI forever ▓▒░"})
        taglines_.push_back(encode(s));
    boxes_.push_back(encode("╔══════════════════════╗\n║  The Wren's Nest BBS ║\n╚══════════════════════╝\n"));
    boxes_.push_back(encode("┌──────────────────────┐\n│ Call us at 300-9600! │\n└──────────────────────┘\n"));
    for (const char* s : {"README.TXT", "NOTES.TXT", "SETUP.CFG", "LOGO.ANS", "PATCH.DIF", "MEMBERS.LST",
                          "AGENDA.TXT", "SCORES.DAT"})
        attachmentNames_.push_back(s);
}

std::string DemoTextBank::encode(const std::string& utf8) {
    std::size_t n = 0;
    std::string bytes = Utf8ToCodePage(utf8, codePage_, &n);
    unmapped_ += n;
    return bytes;
}

std::string DemoTextBank::subject(DemoRandom& r) const {
    if (r.percent(70)) return r.pick(subjects_);
    return "About " + r.pick(subjectTopics_);
}

void DemoTextBank::paragraph(DemoRandom& r, std::string& out) const {
    std::size_t column = 0;
    auto put = [&](const std::string& word, bool sentenceStart) {
        if (column > 0 && column + word.size() + 1 > 70) {
            out.push_back('\n');
            column = 0;
        } else if (column > 0) {
            out.push_back(' ');
            ++column;
        }
        const std::size_t at = out.size();
        out += word;
        if (sentenceStart && out[at] >= 'a' && out[at] <= 'z') out[at] = static_cast<char>(out[at] - 'a' + 'A');
        column += word.size();
    };
    put(r.pick(openings_), false);
    const int sentences = r.between(1, 3);
    for (int s = 0; s < sentences; ++s) {
        const int words = r.between(5, 12);
        for (int w = 0; w < words; ++w) {
            std::string word = r.pick(words_);
            if (w == words - 1) word.push_back('.');
            put(word, w == 0);
        }
    }
    out.push_back('\n');
}

void DemoTextBank::link(DemoRandom& r, std::string& out) const {
    out += "More at ";
    out += r.pick(urls_);
    out += '\n';
}

void DemoTextBank::signature(DemoRandom& r, std::string& out) const {
    out += r.pick(closings_);
    out.push_back('\n');
    if (r.percent(10)) out += r.pick(boxes_);
}

}  // namespace wcsrv::admin
