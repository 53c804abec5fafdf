#include "client/spelling/spellcheck.h"

#include "client/spelling/wordscan.h"

namespace wren {

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

SpellCheckWords::~SpellCheckWords() = default;

bool IsTextChange(SpellReportKind kind)
{
    return kind == SpellReportKind::ReplacedWord || kind == SpellReportKind::ReplacedText ||
           kind == SpellReportKind::DeletedWord;
}

void ApplyTextChanges(QString& text, const SpellReports& reports)
{
    for (const SpellReport& r : reports) {
        if (IsTextChange(r.Kind))
            text.replace(r.Position, r.Word.size(), r.Replacement);
    }
}

SpellCheck::SpellCheck(SpellCheckWords& words, const SpellingOptions& options) : words_(words), options_(options)
{
}

SpellCheck::Verdict SpellCheck::Examine(const QString& word, qsizetype start)
{
    using K = SpellReportKind;
    if (options_.CatchDoubleWords && HasLetter(word) && scan_.PrevWordEnd >= 0 &&
        OnlyWhiteSpace(text_, scan_.PrevWordEnd, start) && word.compare(scan_.PrevWord, Qt::CaseInsensitive) == 0 &&
        !ignoreDoubled_.contains(word.toLower()))
        return {K::DoubledWord, QString()};

    const QString lower = word.toLower();
    const auto changed = changeAll_.constFind(lower);
    if (changed != changeAll_.constEnd()) {
        const QString form = changeAllForm_.value(lower);
        if (word == form)
            return {K::ReplacedWord, *changed};
        // Take the replacement back to the case of a plain word, then into this copy's.
        QString base = *changed;
        if (IsAllCaps(form) && form.size() >= 2)
            base = base.toLower();
        else if (StartsWithCapital(form) && StartsWithCapital(base))
            base[0] = base[0].toLower();
        return {K::ReplacedWord, FollowCase(word, base)};
    }
    if (ignoreAll_.contains(word))
        return {};
    if (const auto corrected = words_.Correction(word))
        return {options_.AutoCorrect ? K::ReplacedText : K::ConsiderChanging, *corrected};

    const bool digits = HasDigit(word);
    if ((options_.IgnoreWordsWithDigits && digits) || (options_.IgnoreAllCaps && IsAllCaps(word)) ||
        (options_.IgnoreCapWords && StartsWithCapital(word)) || (options_.IgnoreMixedCase && IsMixedCase(word)))
        return {};
    if (words_.IsKnownWord(word))
        return {};
    if (digits)
        return {K::ContainsDigits, word};
    for (const QString& variant : CaseVariants(word)) {
        if (!words_.IsKnownWord(variant))
            continue;
        if (!options_.CaseSensitive)
            return {};
        return {IsMixedCase(word) ? K::MixedCase : K::Capitalization, variant};
    }
    if (IsMixedCase(word))
        return {K::MixedCase, word};
    return {K::NotInDictionary, word};
}

SpellReports SpellCheck::Run(SpellReports out)
{
    while (true) {
        const auto span = NextWord(text_, scan_.Position);
        if (!span) {
            Finish(out);
            return out;
        }
        const QString word = text_.mid(span->Start, span->Length);
        const ScanState before = scan_;
        ++scan_.WordsChecked;
        const Verdict verdict = Examine(word, span->Start);
        // A change to the same text is no change (Change All in a letter case that needs none).
        if (!verdict.Kind || (IsTextChange(*verdict.Kind) && verdict.Replacement == word)) {
            scan_.Position = span->end();
            if (HasLetter(word)) {
                scan_.PrevWord = word;
                scan_.PrevWordEnd = span->end();
            }
            continue;
        }
        const SpellReportKind kind = *verdict.Kind;
        if (IsTextChange(kind)) {
            ReplaceText(span->Start, span->Length, verdict.Replacement, kind, out);
            ++scan_.Replacements;
            PassOver(span->Start, span->Start + verdict.Replacement.size());
            continue;
        }
        problemBefore_ = before;
        problem_ = SpellReport{kind, span->Start, word, verdict.Replacement};
        replacement_ = verdict.Replacement;
        out.push_back(*problem_);
        return out;
    }
}

void SpellCheck::PassOver(qsizetype start, qsizetype end)
{
    // The last word of the new text is the one a doubled word would repeat.
    scan_.Position = start;
    while (const auto w = NextWord(text_, scan_.Position)) {
        if (w->end() > end)
            break;
        scan_.Position = w->end();
        const QString piece = text_.mid(w->Start, w->Length);
        if (HasLetter(piece)) {
            scan_.PrevWord = piece;
            scan_.PrevWordEnd = w->end();
        }
    }
    scan_.Position = end;
}

void SpellCheck::Finish(SpellReports& out)
{
    finished_ = true;
    problem_.reset();
    replacement_.clear();
    out.push_back({SpellReportKind::EndOfText, text_.size(), {}, {}});
}

void SpellCheck::ReplaceText(qsizetype position, qsizetype length, const QString& text, SpellReportKind kind,
                                 SpellReports& out)
{
    Edit edit{position, text_.mid(position, length), text};
    text_.replace(position, length, text);
    out.push_back({kind, position, edit.Old, edit.New});
    if (recording_ && !undo_.empty())
        undo_.back().Edits.push_back(std::move(edit));
}

SpellCheck::UndoStep& SpellCheck::BeginStep(Action what)
{
    undo_.push_back(UndoStep{what, problemBefore_, {}, {}, -1, false});
    recording_ = true;
    return undo_.back();
}

SpellReports SpellCheck::Start(const QString& text)
{
    text_ = text;
    scan_ = {};
    problemBefore_ = {};
    problem_.reset();
    replacement_.clear();
    started_ = true;
    finished_ = false;
    ignoreAll_.clear();
    ignoreDoubled_.clear();
    changeAll_.clear();
    changeAllForm_.clear();
    undo_.clear();
    recording_ = false;
    return Run();
}

SpellReports SpellCheck::Continue()
{
    if (!started_)
        return {};
    if (finished_)
        return {{SpellReportKind::EndOfText, text_.size(), {}, {}}};
    if (problem_) {
        const qsizetype end = problem_->Position + problem_->Word.size();
        scan_.Position = end;
        if (HasLetter(problem_->Word)) {
            scan_.PrevWord = problem_->Word;
            scan_.PrevWordEnd = end;
        }
        problem_.reset();
    }
    return Run();
}

SpellReports SpellCheck::Ignore()
{
    if (!problem_)
        return Continue();
    BeginStep(Action::Ignore);
    return Continue();
}

SpellReports SpellCheck::IgnoreAll()
{
    if (!problem_)
        return Continue();
    if (problem_->Kind == SpellReportKind::DoubledWord) {
        UndoStep& step = BeginStep(Action::IgnoreDoubled);
        step.Key = problem_->Word.toLower();
        step.AddedToList = !ignoreDoubled_.contains(step.Key);
        ignoreDoubled_.insert(step.Key);
    } else {
        UndoStep& step = BeginStep(Action::IgnoreAll);
        step.Key = problem_->Word;
        step.AddedToList = !ignoreAll_.contains(step.Key);
        ignoreAll_.insert(step.Key);
    }
    return Continue();
}

SpellReports SpellCheck::ReplaceCurrent(const QString& replacement)
{
    SpellReports out;
    const SpellReport p = *problem_;
    problem_.reset();
    if (replacement != p.Word) {
        ReplaceText(p.Position, p.Word.size(), replacement, SpellReportKind::ReplacedWord, out);
        ++scan_.Replacements;
    }
    PassOver(p.Position, p.Position + replacement.size());
    return Run(std::move(out));
}

SpellReports SpellCheck::Change()
{
    if (!problem_)
        return {};
    if (replacement_.isEmpty())
        return Delete();
    BeginStep(Action::Change);
    return ReplaceCurrent(replacement_);
}

SpellReports SpellCheck::ChangeAll()
{
    if (!problem_)
        return {};
    // Every later copy of a doubled word is no doubling to change.
    if (replacement_.isEmpty() || problem_->Kind == SpellReportKind::DoubledWord)
        return Change();
    UndoStep& step = BeginStep(Action::ChangeAll);
    step.Key = problem_->Word.toLower();
    step.AddedToList = !changeAll_.contains(step.Key);
    changeAll_.insert(step.Key, replacement_);
    changeAllForm_.insert(step.Key, problem_->Word);
    return ReplaceCurrent(replacement_);
}

SpellReports SpellCheck::Delete()
{
    if (!problem_)
        return {};
    BeginStep(Action::Delete);
    const SpellReport p = *problem_;
    problem_.reset();
    qsizetype start = p.Position;
    qsizetype end = start + p.Word.size();
    if (end < text_.size() && IsBlank(text_[end]))
        ++end;
    else if (start > 0 && text_[start - 1].isSpace())
        --start;
    SpellReports out;
    ReplaceText(start, end - start, QString(), SpellReportKind::DeletedWord, out);
    // The check goes on after the word before the deleted one.
    scan_.Position = start;
    scan_.PrevWord = problemBefore_.PrevWord;
    scan_.PrevWordEnd = problemBefore_.PrevWordEnd;
    return Run(std::move(out));
}

SpellReports SpellCheck::AddCurrentWord(int index)
{
    if (!problem_)
        return {};
    const QString word = problem_->Word;
    const bool had = words_.InUserDictionary(word, index);
    if (!words_.AddToUserDictionary(word, index))
        return {};
    UndoStep& step = BeginStep(Action::Add);
    step.Key = word;
    step.Dictionary = index;
    step.AddedToList = !had;
    return Continue();
}

SpellReports SpellCheck::Undo()
{
    if (!CanUndo())
        return {};
    const UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    SpellReports out;
    for (auto it = step.Edits.rbegin(); it != step.Edits.rend(); ++it) {
        text_.replace(it->Position, it->New.size(), it->Old);
        out.push_back({SpellReportKind::ReplacedText, it->Position, it->New, it->Old});
    }
    if (step.AddedToList) {
        switch (step.What) {
        case Action::IgnoreAll:
            ignoreAll_.remove(step.Key);
            break;
        case Action::IgnoreDoubled:
            ignoreDoubled_.remove(step.Key);
            break;
        case Action::ChangeAll:
            changeAll_.remove(step.Key);
            changeAllForm_.remove(step.Key);
            break;
        case Action::Add:
            words_.RemoveFromUserDictionary(step.Key, step.Dictionary);
            break;
        default:
            break;
        }
    }
    scan_ = step.Before;
    problem_.reset();
    recording_ = !undo_.empty();
    return Run(std::move(out));
}

SpellReports SpellCheck::Recheck()
{
    if (!started_ || finished_)
        return {};
    if (problem_) {
        scan_ = problemBefore_;
        problem_.reset();
    }
    return Run();
}

QString SpellCheck::CurrentWord() const
{
    return problem_ ? problem_->Word : QString();
}

qsizetype SpellCheck::WordPosition() const
{
    return problem_ ? problem_->Position : -1;
}

}  // namespace wren
