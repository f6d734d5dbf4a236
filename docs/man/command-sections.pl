#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Writes the help2man include of a program with commands (kesta-cli, t20-peer): its
# SYNOPSIS, one line per command, and a COMMANDS section with one subsection per command
# holding the command's arguments and options, all read from the program's own help at
# build time, so that a new command or option is in the man page without a change here.
#
#     command-sections.pl PROGRAM OUTPUT.h2m
#
# The commands are those of the "Subcommands:" list of PROGRAM --help (CLI11's help), or
# else its lines "  NAME COMMAND USAGE..." (kesta-cli's own list). Each command's help is
# CLI11's: a summary, "Usage:", the "Positionals:", "Options:" and "Subcommands:" lists (a
# command with commands of its own gets a subsection for each), then a footer whose line
# "usage: NAME COMMAND ..." is the command's synopsis. Perl because help2man, which reads
# the result, is Perl too. The programs are run with an argument vector, no shell.
use strict;
use warnings;

die "usage: command-sections.pl PROGRAM OUTPUT.h2m\n" unless @ARGV == 2;
my ($program, $output) = @ARGV;
(my $name = $program) =~ s{.*/}{};

sub help {
    my @words = @_;
    open(my $in, '-|', $program, @words, '--help') or die "$program: $!\n";
    local $/;
    my $text = <$in>;
    close($in) or die "$name @words --help failed\n";
    return $text;
}

# Text for roff: backslashes and hyphens kept as typed, no line taken for a request, nor by
# help2man for a [section] or a /pattern/ of the include.
sub roff {
    my ($text) = @_;
    $text =~ s/\\/\\e/g;
    $text =~ s/-/\\-/g;
    $text =~ s/^([.'\[\/])/\\&$1/mg;
    return $text;
}

# "-o,--output TEXT REQUIRED": the option names in bold, the value's name in italics.
sub optionHead {
    my ($head) = @_;
    my ($names, $rest) = $head =~ /^(\S+)\s*(.*)$/;
    my $out = join(', ', map { '\fB' . roff($_) . '\fR' } split(/,/, $names));
    return $out if $rest eq '';
    my ($value, $more) = $rest =~ /^(\S+)\s*(.*)$/;
    $out .= ' \fI' . roff($value) . '\fR';
    $out .= ' ' . roff($more) if $more ne '';
    return $out;
}

# A CLI11 help as its parts: summary, usage line, the lists as [head, text] pairs, footer.
sub parse {
    my ($text) = @_;
    my %help = (summary => '', usage => '', lists => {}, order => [], footer => []);
    my $list;
    for my $line (split(/\n/, $text)) {
        if ($line =~ /^Usage: (.*)$/) {
            $help{usage} = $1;
            $list = undef;
        } elsif ($line =~ /^(Positionals|Options|Subcommands):$/) {
            $list = $1;
            $help{lists}{$list} = [];
            push @{$help{order}}, $list;
        } elsif ($line eq '') {
            $list = undef;
        } elsif (defined $list && $line =~ /^ {3,}(\S.*)$/) {
            my $last = $help{lists}{$list}[-1];
            $last->[1] .= ($last->[1] eq '' ? '' : ' ') . $1;
        } elsif (defined $list && $line =~ /^  (\S.*?)(?: {2,}(\S.*))?$/) {
            push @{$help{lists}{$list}}, [$1, $2 // ''];
        } elsif ($help{usage} eq '' && !@{$help{order}}) {
            $help{summary} .= ($help{summary} eq '' ? '' : ' ') . $line;
        } else {
            push @{$help{footer}}, $line;
        }
    }
    return \%help;
}

my $top = help();
my @commands;
my $topHelp = parse($top);
if ($topHelp->{lists}{Subcommands}) {
    @commands = map { [$_->[0]] } @{$topHelp->{lists}{Subcommands}};
} else {
    my %seen;
    @commands = map { [$_] } grep { !$seen{$_}++ } $top =~ /^  \Q$name\E ([a-z][a-z0-9-]*)/mg;
}
die "$name --help lists no commands\n" unless @commands;

my (@synopsis, @sections, %seen);
while (my $words = shift @commands) {
    my $helpText = help(@$words);
    my $path = join(' ', $name, @$words);
    # A program that answers a command's command with the command's own help would
    # otherwise list it again and again.
    next if $seen{$helpText}++;
    my $help = parse($helpText);
    my ($usage) = map { /^usage: \Q$path\E(?: (.*))?$/ ? ($1 // '') : () } @{$help->{footer}};
    if (!defined $usage) {
        # CLI11's own "NAME [OPTIONS] ARGS", with the options it requires spelt out.
        ($usage = $help->{usage}) =~ s/^\S+\s*//;
        my @required = map { $_->[0] =~ /^(\S+ \S+).* REQUIRED$/ ? $1 : () }
                       @{$help->{lists}{Options} // []};
        $usage = join(' ', @required, $usage);
    }
    push @synopsis, '.B ' . roff($path) . "\n" . ($usage eq '' ? '' : roff($usage) . "\n");

    my $section = '.SS "' . roff($path) . "\"\n" . roff($help->{summary}) . "\n";
    my @children;
    for my $list (@{$help->{order}}) {
        for my $item (@{$help->{lists}{$list}}) {
            my ($head, $text) = @$item;
            next if $head =~ /^-h,--help$/;
            if ($list eq 'Subcommands') {
                push @children, [@$words, $head =~ s/ .*//r];
                next;
            }
            $head = $list eq 'Options' ? optionHead($head)
                  : '\fI' . roff($head =~ s/ .*//r) . '\fR' . roff($head =~ /( \.\.\.)/ ? $1 : '');
            $section .= ".TP\n$head\n" . roff($text) . "\n";
        }
    }
    my @footer = grep { !/^usage: / } @{$help->{footer}};
    $section .= ".PP\n" . roff(join("\n", @footer)) . "\n" if @footer;
    push @sections, $section;
    unshift @commands, @children;  # right after their command
}

open(my $out, '>', $output) or die "$output: $!\n";
print $out "[SYNOPSIS]\n", join(".br\n", @synopsis);
print $out '.br', "\n.B ", roff($name), "\n", roff('--version'), "\n";
print $out "\n[COMMANDS]\n", roff("Every command takes --help, which prints its options."), "\n";
print $out @sections;
close($out) or die "$output: $!\n";
